/*
 * Matches a name against a wildcard pattern in two stages. The constructor folds the pattern and
 * sorts it into a kind by where its wildcards stand; Matches then picks the comparison for that
 * kind. The helpers fold only the name, so they rely on the pattern being folded already. A "?", a
 * second wildcard or a "*" away from both ends leads to the backtracking matcher.
 */
#include "engine/exclusion/name_pattern.h"

namespace engine {

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameFolded(std::string_view name, std::string_view folded) {
  if (name.size() != folded.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Folded(name[i]) != folded[i]) return false;
  }
  return true;
}

// Where the character after the one at position at begins: names are UTF-8, and "?" stands for
// one character, not one byte.
std::size_t NextCharacter(std::string_view name, std::size_t at) {
  // The first byte is stepped over whatever it is, so at must lie inside name; a two-byte
  // character at 0 gives 2.
  ++at;
  while (at < name.size() && (static_cast<unsigned char>(name[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// "*" and "?" anywhere: one backtracking point is enough, since "*" never crosses a name.
bool GeneralMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n = NextCharacter(name, n);
    } else if (p < pattern.size() && pattern[p] == Folded(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last "*" takes one more character and the rest is tried again: "a*bc" on
      // "abbc" fails at the second "b", restarts with "*" holding the first "b", and matches.
      p = starP + 1;
      starN = NextCharacter(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

NamePattern::NamePattern(std::string_view pattern) {
  for (const char c : pattern) text_ += Folded(c);
  const std::size_t wild = text_.find_first_of("*?");
  const std::size_t lastWild = text_.find_last_of("*?");
  // Tested first, so an empty pattern becomes Exact and never reaches text_.back(); it matches
  // only an empty name.
  if (wild == std::string::npos) {
    kind_ = Kind::Exact;
  } else if (text_ == "*") {
    kind_ = Kind::Anything;
  } else if (wild == 0 && lastWild == 0 && text_[0] == '*') {
    kind_ = Kind::Suffix;
    text_.erase(0, 1);
  } else if (wild == text_.size() - 1 && text_.back() == '*') {
    kind_ = Kind::Prefix;
    text_.pop_back();
  } else {
    kind_ = Kind::General;
  }
}

bool NamePattern::Matches(std::string_view name) const {
  switch (kind_) {
    case Kind::Exact:
      return SameFolded(name, text_);
    case Kind::Prefix:
      return name.size() >= text_.size() && SameFolded(name.substr(0, text_.size()), text_);
    case Kind::Suffix:
      // The length test guards the subtraction, which would wrap for a shorter name; ".txt" on
      // "a.TXT" compares from position 1.
      return name.size() >= text_.size() &&
             SameFolded(name.substr(name.size() - text_.size()), text_);
    case Kind::Anything:
      return true;
    case Kind::General:
      return GeneralMatch(text_, name);
  }
  return false;
}

}  // namespace engine
