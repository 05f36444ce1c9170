#pragma once
// A profile (INI) file's text, parsed once: every look-up of a section or a key is then a table
// look-up, so that a start-up that reads many keys (thousands of exclusion rules) reads the file
// once and in time linear in its size. The lines stay in file order for a reader that walks them
// (to tell the lines that mean nothing). Read by the Windows profile-file rules: section and key
// names match without regard to case, the first section so named and the first key so named in
// it count, one pair of quotes around a value is dropped, a value is cut to 1023 characters.
// Immutable once built: re-entrant.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

// One line of the file as the profile rules read it.
struct ProfileLine {
  enum class Kind { Blank, Comment, Section, Key, Other };
  Kind kind = Kind::Other;
  std::string text;   // the line as it stands, blanks around it cut
  std::string name;   // a section line's name, a key line's key
  std::string value;  // a key line's value as a read returns it
};

class ProfileText {
 public:
  // What the read of the file found.
  enum class Source { Read, Missing, Unreadable };

  // An empty text: no section, no key.
  ProfileText() = default;
  explicit ProfileText(std::string_view text, Source source = Source::Read);

  bool Missing() const { return source_ == Source::Missing; }

  // The value, cut to 1023 characters; nothing when the section or the key is missing.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  std::string Value(std::string_view section, std::string_view key,
                    const std::string& fallback) const;
  // Every key and value of a section, in file order, values cut (empty when it is missing).
  std::vector<std::pair<std::string, std::string>> Section(std::string_view section) const;

  // Every line in file order, for a look at them all; none when the file is missing or cannot be
  // read.
  const std::vector<ProfileLine>& Lines() const { return lines_; }

 private:
  struct SectionIndex {
    std::size_t first = 0;                              // the line after the section line
    std::size_t end = 0;                                // one past its last line
    std::unordered_map<std::string, std::size_t> keys;  // lower-case key: its first line
  };
  const SectionIndex* FindSection(std::string_view section) const;

  Source source_ = Source::Read;
  std::vector<ProfileLine> lines_;
  std::unordered_map<std::string, SectionIndex> sections_;  // lower-case name: its first
};

}  // namespace platform
