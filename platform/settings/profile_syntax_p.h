#pragma once
// The line forms of a profile (INI) file as the Windows profile service reads them. For the
// settings folder's own files. Re-entrant.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Blanks, tabs and stray carriage returns around a name or a value do not count.
std::string_view TrimProfileText(std::string_view text);
// Section and key names match without regard to (ASCII) case.
bool SameProfileName(std::string_view a, std::string_view b);
// The name as it is looked up: lower case.
std::string ProfileNameKey(std::string_view name);

// "[name]" gives name; any other line gives nothing.
std::optional<std::string_view> SectionOfLine(std::string_view line);

struct KeyLine {
  std::string_view key;
  std::string_view value;  // as it stands, trimmed
};
// "key = value" gives both, trimmed; comments (";") and lines without "=" give nothing.
std::optional<KeyLine> KeyOfLine(std::string_view line);

// The profile service drops one pair of matching quotes around a value.
std::string_view UnquotedValue(std::string_view value);

// A new file gets the line ends that the system's own editors expect.
#ifdef _WIN32
inline constexpr const char* kNewProfileLineEnd = "\r\n";
#else
inline constexpr const char* kNewProfileLineEnd = "\n";
#endif

struct ProfileLines {
  std::vector<std::string> lines;            // without their line ends
  std::string lineEnd = kNewProfileLineEnd;  // kept as the file has it
};
// The file's text in lines. A file with line ends keeps those of its first line; one without
// any gets the system's.
ProfileLines SplitProfileLines(std::string_view text);

}  // namespace platform
