/*
 * Builds and parses run folder names and places paths under the versions folder. RunFolderName
 * writes a local time, RunFolderTime turns such a name back into a time and rejects other shapes,
 * and RunFolderExpired compares that time with now. The name alone carries the age, so writer and
 * parser must keep the same layout.
 */
#include "platform/versions/version_names.h"

#include <cctype>
#include <cstdio>

#include "platform/system/local_time_p.h"

namespace platform {
namespace {

constexpr std::string_view kVersionsFolder = kVersionsFolderName;
constexpr std::size_t kStampLength = 17;  // "YYYY-MM-DD hhmmss"

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    // The cast keeps bytes above 127 from reaching isdigit as negative values, which is undefined.
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

int Number(std::string_view digits) {
  int value = 0;
  for (const char c : digits) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

bool IsInVersionsFolder(std::string_view path) {
  // "g:\" then the folder's name, then the end or a backslash.
  if (path.size() < 3 + kVersionsFolder.size() || path.substr(1, 2) != ":\\") return false;
  if (path.substr(3, kVersionsFolder.size()) != kVersionsFolder) return false;
  // The character after the name must be a backslash, so "g:\Trovasco32-versioni2" does not match.
  return path.size() == 3 + kVersionsFolder.size() || path[3 + kVersionsFolder.size()] == '\\';
}

std::string RunFolderName(std::time_t started, int suffix) {
  const std::tm local = LocalTimeOf(started);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name(text);
  if (suffix > 1) name += "-" + std::to_string(suffix);
  return name;
}

std::optional<std::time_t> RunFolderTime(std::string_view name) {
  if (name.size() < kStampLength) return std::nullopt;
  const std::string_view stamp = name.substr(0, kStampLength);
  const std::string_view suffix = name.substr(kStampLength);
  // The suffix is a dash and one to nine digits, such as "-2".
  if (!suffix.empty() && (suffix[0] != '-' || suffix.size() > 10 || !AllDigits(suffix.substr(1)))) {
    return std::nullopt;
  }
  if (stamp[4] != '-' || stamp[7] != '-' || stamp[10] != ' ' || !AllDigits(stamp.substr(0, 4)) ||
      !AllDigits(stamp.substr(5, 2)) || !AllDigits(stamp.substr(8, 2)) ||
      !AllDigits(stamp.substr(11, 6))) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = Number(stamp.substr(0, 4)) - 1900;
  local.tm_mon = Number(stamp.substr(5, 2)) - 1;
  local.tm_mday = Number(stamp.substr(8, 2));
  local.tm_hour = Number(stamp.substr(11, 2));
  local.tm_min = Number(stamp.substr(13, 2));
  local.tm_sec = Number(stamp.substr(15, 2));
  // Lets mktime work out whether daylight saving time applied on that date.
  local.tm_isdst = -1;
  // A date that does not exist ("2026-02-31") is no name the program gives.
  const std::tm given = local;
  // mktime normalises its argument: "2026-02-31" becomes 3 March, and the changed day betrays it.
  // Minutes and seconds are checked as given, because 75 minutes would roll into the next hour of
  // the same day. The hour is not compared, as a clock change may shift it.
  const std::time_t time = std::mktime(&local);
  if (time == static_cast<std::time_t>(-1) || local.tm_mday != given.tm_mday ||
      local.tm_mon != given.tm_mon || local.tm_year != given.tm_year || given.tm_hour > 23 ||
      given.tm_min > 59 || given.tm_sec > 59) {
    return std::nullopt;
  }
  return time;
}

bool RunFolderExpired(std::time_t stamp, int days, std::time_t now) {
  // Strictly older: with 30 days, an age of exactly 2592000 seconds stays. The cast comes first so
  // that the product is computed in time_t, not int.
  return days > 0 && now - stamp > static_cast<std::time_t>(days) * 24 * 60 * 60;
}

std::string VersionPath(std::string_view path, std::string_view runFolder) {
  // The path must hold at least the three characters "g:\", or the second substr throws.
  std::string version(path.substr(0, 3));
  version += kVersionsFolder;
  version += '\\';
  version += runFolder;
  version += '\\';
  version += path.substr(3);
  return version;
}

}  // namespace platform
