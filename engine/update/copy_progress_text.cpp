#include "engine/update/copy_progress_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/host/progress_pace.h"

namespace engine {
namespace {

constexpr std::array<const char*, 7> kUnits = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};

// value bytes (of a size or a second) with its unit, as BytesText says.
std::string AmountText(double value) {
  std::size_t unit = 0;
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  if (unit == 0) return std::to_string(static_cast<std::uint64_t>(value)) + " B";
  // 1023,96 KB reads as 1,0 MB, not as 1024,0 KB.
  if (std::round(value * 10) >= 1024 * 10 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %s", value, kUnits[unit]);
  std::string shown(text);
  std::replace(shown.begin(), shown.end(), '.', ',');
  return shown;
}

// The whole percent of done in due, 100 only once all of it is done.
int Share(std::uint64_t done, std::uint64_t due) {
  if (done >= due) return 100;
  const double share = 100.0 * static_cast<double>(done) / static_cast<double>(due);
  return std::min(99, static_cast<int>(share));
}

}  // namespace

std::string BytesText(std::uint64_t bytes) { return AmountText(static_cast<double>(bytes)); }

std::string SpeedText(double bytesPerSecond) {
  // Bytes a second are told whole.
  return AmountText(std::floor(std::max(0.0, bytesPerSecond))) + "/s";
}

std::string TimeLeftText(std::uint64_t seconds) {
  char text[48];
  const unsigned long long hours = seconds / 3600;
  const unsigned long long minutes = seconds / 60 % 60;
  const unsigned long long rest = seconds % 60;
  if (hours > 0) {
    std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", hours, minutes, rest);
  } else {
    std::snprintf(text, sizeof text, "%llu:%02llu", minutes, rest);
  }
  return text;
}

std::string CopyProgressText(const CopyReading& reading) {
  std::string text = RowsOfRows(reading.handled, reading.total);
  if (reading.due == 0) return text;
  if (reading.fileSize >= kFileShownFrom) {
    text += " - file " + BytesText(reading.fileDone) + " di " + BytesText(reading.fileSize);
  }
  text += " - " + BytesText(reading.done) + " di " + BytesText(reading.due) + " (" +
          std::to_string(Share(reading.done, reading.due)) + "%)";
  if (!reading.speed) return text;
  text += " - " + SpeedText(*reading.speed);
  if (*reading.speed < 1) return text;
  const std::uint64_t left = reading.due - std::min(reading.due, reading.done);
  // A second begun is a second left.
  // Ages beyond a million hours are told as that: a count that still fits the text.
  const double seconds = std::min(std::ceil(static_cast<double>(left) / *reading.speed), 3.6e9);
  text += " - mancano " + TimeLeftText(static_cast<std::uint64_t>(seconds));
  return text;
}

}  // namespace engine
