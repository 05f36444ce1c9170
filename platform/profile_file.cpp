#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/temp_file.h"
#include "platform/write_all.h"

namespace platform {
namespace {

constexpr std::size_t kMaxValue = 1023;  // what the profile service's buffer holds

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "[name]" gives name; any other line gives nothing.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  const std::size_t close = line.rfind(']');
  if (line.empty() || line.front() != '[' || close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// "key = value" gives both, trimmed; comments (";") and lines without "=" give nothing.
std::optional<KeyLine> KeyOf(std::string_view line) {
  line = Trim(line);
  const std::size_t equals = line.find('=');
  if (line.empty() || line.front() == ';' || line.front() == '[' || equals == 0 ||
      equals == std::string_view::npos) {
    return std::nullopt;
  }
  return KeyLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1))};
}

// The profile service drops one pair of matching quotes around a value.
std::string_view Unquoted(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

struct Lines {
  std::vector<std::string> lines;  // without their line ends
  std::string lineEnd = "\n";      // kept as the file has it

  // Index of the first line of the first section so named, and one past its last line.
  std::optional<std::pair<std::size_t, std::size_t>> Section(std::string_view name) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto section = SectionOf(lines[i]);
      if (!section || !SameName(*section, name)) continue;
      std::size_t end = i + 1;
      while (end < lines.size() && !SectionOf(lines[end])) ++end;
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }
};

std::optional<Lines> Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Lines result;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      result.lineEnd = "\r\n";
    }
    result.lines.push_back(std::move(line));
  }
  return result;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the missing levels of a directory (the configuration directory may not exist yet).
void MakeDirectories(const std::string& directory) {
  for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
    mkdir(directory.substr(0, slash).c_str(), 0700);
    if (slash == std::string::npos) return;
  }
}

// The whole file goes to a temporary file beside it, which replaces it by rename only when
// complete: a crash or a full disk never leaves the settings half written. The new file keeps
// the old one's permission bits, when there was one.
bool Store(const std::string& path, const Lines& content, const struct stat* old) {
  std::string text;
  for (const std::string& line : content.lines) text += line + content.lineEnd;
  const std::string directory = DirectoryOf(path);
  MakeDirectories(directory);
  const UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return false;
  std::string tempName;
  UniqueFd out = CreateTempFile(dir.Get(), 0666, tempName);
  if (!out.Valid()) return false;
  const bool complete = WriteAll(out.Get(), text) &&
                        (!old || fchmod(out.Get(), old->st_mode & 07777) == 0) &&
                        fsync(out.Get()) == 0 && out.Close() &&
                        rename((directory + "/" + tempName).c_str(), path.c_str()) == 0;
  if (!complete) unlinkat(dir.Get(), tempName.c_str(), 0);
  return complete;
}

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// A line break would let a value write lines of its own (a whole [Drives] section, say).
bool IsWritable(const std::string& section, const std::string& key, const std::string& value) {
  return !Trim(section).empty() && !Trim(key).empty() && key.find('=') == std::string::npos &&
         !HoldsLineBreak(section) && !HoldsLineBreak(key) && !HoldsLineBreak(value);
}

// Sets one value in the lines as the profile service does: in place, else at the end of its
// section, else in a new section at the end.
void SetValue(Lines& content, const std::string& section, const std::string& key,
              const std::string& value) {
  const std::string_view name = Trim(key);
  const auto range = content.Section(section);
  if (!range) {
    if (!content.lines.empty() && !Trim(content.lines.back()).empty()) content.lines.emplace_back();
    content.lines.push_back("[" + std::string(Trim(section)) + "]");
    content.lines.push_back(std::string(name) + "=" + value);
    return;
  }
  std::size_t insertAt = range->first;
  for (std::size_t i = range->first; i < range->second; ++i) {
    const auto line = KeyOf(content.lines[i]);
    if (line && SameName(line->key, name)) {
      content.lines[i] = std::string(line->key) + "=" + value;  // the key keeps its spelling
      return;
    }
    if (!Trim(content.lines[i]).empty()) insertAt = i + 1;
  }
  content.lines.insert(content.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                       std::string(name) + "=" + value);
}

}  // namespace

ProfileFile::ProfileFile(std::string nativePath) : path_(std::move(nativePath)) {}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  std::string_view value = fallback;
  const std::optional<Lines> content = Load(path_);
  if (const auto range = content ? content->Section(section) : std::nullopt) {
    for (std::size_t i = range->first; i < range->second; ++i) {
      const auto line = KeyOf(content->lines[i]);
      if (line && SameName(line->key, key)) {
        value = Unquoted(line->value);
        break;
      }
    }
  }
  return std::string(value.substr(0, kMaxValue));
}

std::vector<std::pair<std::string, std::string>> ProfileFile::ReadSection(
    const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const std::optional<Lines> content = Load(path_);
  if (const auto range = content ? content->Section(section) : std::nullopt) {
    for (std::size_t i = range->first; i < range->second; ++i) {
      if (const auto line = KeyOf(content->lines[i])) {
        entries.emplace_back(line->key, Unquoted(line->value).substr(0, kMaxValue));
      }
    }
  }
  return entries;
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  return WriteStrings(section, {{key, value}});
}

bool ProfileFile::WriteStrings(const std::string& section,
                               const std::vector<std::pair<std::string, std::string>>& values) {
  for (const auto& [key, value] : values) {
    if (!IsWritable(section, key, value)) return false;
  }
  std::optional<Lines> loaded = Load(path_);
  struct stat info {};
  const bool exists = stat(path_.c_str(), &info) == 0;
  if (!loaded && exists) return false;  // there, but unreadable
  // A read-only settings file refuses the write, for every user: replacing it by rename would
  // otherwise get round the mark.
  if (exists && (info.st_mode & S_IWUSR) == 0) return false;
  Lines content = std::move(loaded).value_or(Lines{});
  for (const auto& [key, value] : values) SetValue(content, section, key, value);
  return Store(path_, content, exists ? &info : nullptr);
}

std::string ConfigurationFilePath(const std::string& fileName) {
  std::string directory;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    directory = config;
  } else if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    directory = std::string(home) + "/.config";
  } else if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) {
    directory = std::string(user->pw_dir) + "/.config";
  } else {
    directory = ".";
  }
  return directory + "/" + fileName;
}

}  // namespace platform
