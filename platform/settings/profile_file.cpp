/*
 * Reads go through a ProfileText built afresh from the file on each call, so they see what was
 * last written. A write checks its input, loads the file's lines, edits them in memory and
 * replaces the whole file, which keeps comments, order and unknown lines. Nothing reaches the disk
 * before the final replacement, so an earlier refusal leaves the file untouched.
 */
#include "platform/settings/profile_file.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <system_error>

#include "platform/settings/profile_syntax_p.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

// The split lines with a search by section on top; the indices it returns hold only until a line
// is inserted.
struct Lines : ProfileLines {
  explicit Lines(ProfileLines split) : ProfileLines(std::move(split)) {}

  // Index of the first line of the first section so named, and one past its last line.
  std::optional<std::pair<std::size_t, std::size_t>> Section(std::string_view name) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto section = SectionOfLine(lines[i]);
      // A later section of the same name is never reached, which agrees with what ProfileText
      // looks up.
      if (!section || !SameProfileName(*section, name)) continue;
      std::size_t end = i + 1;
      while (end < lines.size() && !SectionOfLine(lines[end])) ++end;
      // The header is left out: for "[A]", "x=1", "[B]" the range of A is 1 to 2, and an empty
      // section gives two equal indices.
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }
};

bool HoldsLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

// A line break would let a value write lines of its own (a whole [Drives] section, say).
bool IsWritable(const std::string& section, const std::string& key, const std::string& value) {
  // A '=' in a key would be read back as the key's end, since KeyOfLine splits at the first one.
  return !TrimProfileText(section).empty() && !TrimProfileText(key).empty() &&
         key.find('=') == std::string::npos && !HoldsLineBreak(section) && !HoldsLineBreak(key) &&
         !HoldsLineBreak(value);
}

// Sets one value in the lines as the profile service does: in place, else at the end of its
// section, else in a new section at the end.
void SetValue(Lines& content, const std::string& section, const std::string& key,
              const std::string& value) {
  const std::string_view name = TrimProfileText(key);
  const auto range = content.Section(section);
  if (!range) {
    // A blank line sets the new section off, unless the file is empty or already ends in one.
    if (!content.lines.empty() && !TrimProfileText(content.lines.back()).empty()) {
      content.lines.emplace_back();
    }
    content.lines.push_back("[" + std::string(TrimProfileText(section)) + "]");
    content.lines.push_back(std::string(name) + "=" + value);
    return;
  }
  // Stays just below the header when the section holds nothing but blank lines.
  std::size_t insertAt = range->first;
  for (std::size_t i = range->first; i < range->second; ++i) {
    const auto line = KeyOfLine(content.lines[i]);
    if (line && SameProfileName(line->key, name)) {
      // line->key is a view into the very line being replaced; the new text is complete before the
      // assignment, so the view is still valid when read.
      content.lines[i] = std::string(line->key) + "=" + value;  // the key keeps its spelling
      return;
    }
    // Follows the last line that is not blank, so a new key goes above the blanks that part two
    // sections. With "[A]", "x=1", "", "[B]" it goes to index 2.
    if (!TrimProfileText(content.lines[i]).empty()) insertAt = i + 1;
  }
  content.lines.insert(content.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                       std::string(name) + "=" + value);
}

}  // namespace

ProfileFile::ProfileFile(std::string nativePath) : path_(std::move(nativePath)) {}

ProfileText ProfileFile::Read() const {
  bool missing = false;
  const std::optional<std::string> text = ReadWholeFile(path_, missing);
  if (!text) {
    // An absent file and one that cannot be read both give an empty text; the source alone tells
    // them apart.
    return ProfileText({},
                       missing ? ProfileText::Source::Missing : ProfileText::Source::Unreadable);
  }
  return ProfileText(*text);
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
  return Read().Value(section, key, fallback);
}

std::vector<std::pair<std::string, std::string>> ProfileFile::ReadSection(
    const std::string& section) const {
  return Read().Section(section);
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
  return WriteStrings(section, {{key, value}});
}

bool ProfileFile::WriteStrings(const std::string& section, const Values& values,
                               std::string* reason,
                               const std::vector<SectionValues>& newFileSections) {
  // Stops at the first pair that cannot be written and reports it as an invalid argument.
  const auto writable = [&](const std::string& into, const Values& these) {
    for (const auto& [key, value] : these) {
      if (IsWritable(into, key, value)) continue;
      if (reason != nullptr) *reason = std::generic_category().message(EINVAL);
      return false;
    }
    return true;
  };
  if (!writable(section, values)) return false;
  // Checked even when the file exists and these sections will not be used, so a bad default fails
  // the call either way.
  for (const SectionValues& added : newFileSections) {
    if (!writable(added.section, added.values)) return false;
  }
  bool missing = false;
  const std::optional<std::string> loaded = ReadWholeFile(path_, missing, reason);
  if (!loaded && !missing) return false;  // there, but unreadable
  // A missing file starts as no lines at all, with the system's own line end.
  Lines content(SplitProfileLines(loaded.value_or(std::string())));
  // Applied in order, so a key given twice ends with its later value.
  for (const auto& [key, value] : values) SetValue(content, section, key, value);
  if (missing) {
    for (const SectionValues& added : newFileSections) {
      for (const auto& [key, value] : added.values) SetValue(content, added.section, key, value);
    }
  }
  std::string text;
  // Every line gets the same line end, so a last line without one gains it and mixed ends become
  // those of the first line.
  for (const std::string& line : content.lines) text += line + content.lineEnd;
  return ReplaceWholeFile(path_, text, reason);
}

}  // namespace platform
