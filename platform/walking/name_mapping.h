#pragma once
// The characters that the path form cannot hold, and the three-byte stand-ins that take their
// place in path-form names (U+F000 + code in UTF-8). Shared by the conversions and the search.
#include <cstddef>
#include <string_view>

namespace platform::name_mapping {

// Control characters 1-31 and \ : * ? " < > |.
inline bool IsMapped(unsigned char c) {
  switch (c) {
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return c >= 1 && c < 32;
  }
}

// The code a stand-in at text[at] names, or 0 when no stand-in begins there.
inline unsigned char StandInAt(std::string_view text, std::size_t at) {
  if (at + 2 >= text.size() || static_cast<unsigned char>(text[at]) != 0xEF) return 0;
  const auto second = static_cast<unsigned char>(text[at + 1]);
  const auto third = static_cast<unsigned char>(text[at + 2]);
  if ((second != 0x80 && second != 0x81) || (third & 0xC0) != 0x80) return 0;
  const auto code = static_cast<unsigned char>(((second & 0x01) << 6) | (third & 0x3F));
  return IsMapped(code) ? code : 0;
}

}  // namespace platform::name_mapping
