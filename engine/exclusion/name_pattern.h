#pragma once
// One name of an exclusion rule: "*" stands for any run of characters, "?" for one character,
// and letters match without regard to case (A to Z, as the sorted lists compare them).
// Immutable once built: re-entrant.
#include <string>
#include <string_view>

namespace engine {

class NamePattern {
 public:
  explicit NamePattern(std::string_view pattern);

  // Whether the whole of name (one name, no "\") matches.
  bool Matches(std::string_view name) const;

 private:
  // Most rules are a plain name, "*.ext" or "prefix*": those are told by one comparison.
  enum class Kind { Exact, Prefix, Suffix, Anything, General };

  Kind kind_;
  std::string text_;  // folded; for Prefix and Suffix without its "*"
};

}  // namespace engine
