#include "platform/settings/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/system/whole_file_p.h"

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

// A new file gets the line ends that the system's own editors expect.
#ifdef _WIN32
constexpr const char* kNewFileLineEnd = "\r\n";
#else
constexpr const char* kNewFileLineEnd = "\n";
#endif

struct Lines {
  std::vector<std::string> lines;         // without their line ends
  std::string lineEnd = kNewFileLineEnd;  // kept as the file has it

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

// The file's lines; nothing when it cannot be read, with missing set when it does not exist.
std::optional<Lines> Load(const std::string& path, bool& missing, std::string* reason = nullptr) {
  const std::optional<std::string> text = ReadWholeFile(path, missing, reason);
  if (!text) return std::nullopt;
  Lines result;
  // A file with line ends keeps those of its first line; one without any gets the system's.
  const std::size_t firstEnd = text->find('\n');
  if (firstEnd != std::string::npos) {
    result.lineEnd = firstEnd > 0 && (*text)[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  }
  std::string_view rest = *text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string line(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(std::move(line));
  }
  return result;
}

std::optional<Lines> Load(const std::string& path) {
  bool missing = false;
  return Load(path, missing);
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

std::vector<ProfileLine> ProfileFile::ReadLines() const {
  std::vector<ProfileLine> read;
  const std::optional<Lines> content = Load(path_);
  if (!content) return read;
  for (const std::string& line : content->lines) {
    ProfileLine entry;
    entry.text = Trim(line);
    if (entry.text.empty()) {
      entry.kind = ProfileLine::Kind::Blank;
    } else if (entry.text.front() == ';') {
      entry.kind = ProfileLine::Kind::Comment;
    } else if (const auto section = SectionOf(line)) {
      entry.kind = ProfileLine::Kind::Section;
      entry.name = *section;
    } else if (const auto key = KeyOf(line)) {
      entry.kind = ProfileLine::Kind::Key;
      entry.name = key->key;
      entry.value = Unquoted(key->value).substr(0, kMaxValue);
    }
    read.push_back(std::move(entry));
  }
  return read;
}

bool ProfileFile::Missing() const {
  bool missing = false;
  ReadWholeFile(path_, missing);
  return missing;
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  return WriteStrings(section, {{key, value}});
}

bool ProfileFile::WriteStrings(const std::string& section, const Values& values,
                               std::string* reason,
                               const std::vector<SectionValues>& newFileSections) {
  const auto writable = [&](const std::string& into, const Values& these) {
    for (const auto& [key, value] : these) {
      if (IsWritable(into, key, value)) continue;
      if (reason != nullptr) *reason = std::strerror(EINVAL);
      return false;
    }
    return true;
  };
  if (!writable(section, values)) return false;
  for (const SectionValues& added : newFileSections) {
    if (!writable(added.section, added.values)) return false;
  }
  bool missing = false;
  std::optional<Lines> loaded = Load(path_, missing, reason);
  if (!loaded && !missing) return false;  // there, but unreadable
  Lines content = std::move(loaded).value_or(Lines{});
  for (const auto& [key, value] : values) SetValue(content, section, key, value);
  if (missing) {
    for (const SectionValues& added : newFileSections) {
      for (const auto& [key, value] : added.values) SetValue(content, added.section, key, value);
    }
  }
  std::string text;
  for (const std::string& line : content.lines) text += line + content.lineEnd;
  return ReplaceWholeFile(path_, text, reason);
}

}  // namespace platform
