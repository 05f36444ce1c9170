#pragma once
// Splits RTF bytes into group marks, control words and symbols, hex bytes and runs of text, for
// the rich-text reader. Reads a view it does not own; one reader at a time.
#include <cstddef>
#include <optional>
#include <string_view>

namespace rtf {

struct RtfToken {
  enum class Kind { GroupStart, GroupEnd, Word, Symbol, HexByte, Text, Binary };
  Kind kind = Kind::Text;
  std::string_view bytes;  // Word: its letters; Text: a run of plain bytes; Binary: its data
  int param = 0;           // Word: its number, when has_param
  bool has_param = false;
  char symbol = 0;  // Symbol: the character after the backslash; HexByte: the byte \'hh stands for
};

class RtfTokenizer {
 public:
  explicit RtfTokenizer(std::string_view rtf) : rtf_(rtf) {}

  // The next token, or nothing at the end of the bytes. Line breaks in the bytes carry no text
  // and are dropped; "\binN" hands over the next N bytes as one Binary token.
  std::optional<RtfToken> Next();

 private:
  RtfToken ReadControl();
  RtfToken ReadWord();
  bool AtEnd() const { return pos_ >= rtf_.size(); }

  std::string_view rtf_;
  std::size_t pos_ = 0;
};

}  // namespace rtf
