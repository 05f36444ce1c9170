#pragma once
// An INI file read and written with the Windows profile-file rules: section and key names match
// without regard to case, a value is replaced in place, a missing key is added at the end of its
// section, a missing section at the end of the file, and everything else in the file stays.
// Every write replaces the whole file atomically. Keeps nothing but the path: reads may run on
// any thread; writes belong to one thread at a time (two at once may lose one of them).
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A fallback that no value can be (none holds a line break): it tells a missing key from an empty
// value.
inline constexpr char kMissingValue[] = "\n";

// One line of the file as the profile rules read it.
struct ProfileLine {
  enum class Kind { Blank, Comment, Section, Key, Other };
  Kind kind = Kind::Other;
  std::string text;   // the line as it stands, blanks around it cut
  std::string name;   // a section line's name, a key line's key
  std::string value;  // a key line's value as a read returns it
};

class ProfileFile {
 public:
  explicit ProfileFile(std::string nativePath);

  // The value, cut to 1023 characters; fallback when the file, section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Every key and value of a section, in file order (empty when it is missing).
  std::vector<std::pair<std::string, std::string>> ReadSection(const std::string& section) const;
  // False when the file cannot be written, with reason (when given) telling why; the old file
  // then stays as it was.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value);
  using Values = std::vector<std::pair<std::string, std::string>>;
  struct SectionValues {
    std::string section;
    Values values;
  };
  // Several values of one section, in this order, as one write of the file: all or none. When
  // this write creates the file, the values of newFileSections follow, each in its section: what
  // the program puts only into a settings file of its own making.
  bool WriteStrings(const std::string& section, const Values& values, std::string* reason = nullptr,
                    const std::vector<SectionValues>& newFileSections = {});
  // Every line of the file in order, for a look at them all in one read; none when the file is
  // missing or cannot be read.
  std::vector<ProfileLine> ReadLines() const;
  // Whether the file does not exist (one that exists but cannot be read is not missing).
  bool Missing() const;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Native path of the settings file: $XDG_CONFIG_HOME, else ~/.config, then the given name.
std::string ConfigurationFilePath(const std::string& fileName);

}  // namespace platform
