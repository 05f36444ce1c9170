/*
 * Cuts a view of RTF bytes into tokens, one for each call of Next, moving a single position
 * forward. Next takes group marks and text itself and passes a backslash to ReadControl, which
 * handles symbols and hex bytes and leaves words to ReadWord. Tokens point into the caller's bytes
 * instead of copying them, so those bytes must outlive the tokens.
 */
#include "rtf/tokenizer.h"

#include <algorithm>
#include <cstdint>

namespace rtf {
namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::size_t kLongestWord = 32;  // longer runs of letters are split, as RTF allows
constexpr std::int64_t kLargestParam = 1'000'000'000;

}  // namespace

std::optional<RtfToken> RtfTokenizer::Next() {
  while (!AtEnd() && (rtf_[pos_] == '\r' || rtf_[pos_] == '\n')) ++pos_;
  if (AtEnd()) return std::nullopt;
  const char c = rtf_[pos_];
  if (c == '{' || c == '}') {
    ++pos_;
    RtfToken token;
    token.kind = c == '{' ? RtfToken::Kind::GroupStart : RtfToken::Kind::GroupEnd;
    return token;
  }
  if (c == '\\') return ReadControl();
  const std::size_t start = pos_;
  while (!AtEnd() && rtf_[pos_] != '\\' && rtf_[pos_] != '{' && rtf_[pos_] != '}' &&
         rtf_[pos_] != '\r' && rtf_[pos_] != '\n') {
    ++pos_;
  }
  RtfToken token;
  token.kind = RtfToken::Kind::Text;
  token.bytes = rtf_.substr(start, pos_ - start);
  return token;
}

RtfToken RtfTokenizer::ReadControl() {
  ++pos_;  // the backslash
  // A backslash at the very end, or "\'" without two hex digits, is a symbol for nothing.
  RtfToken token;
  token.kind = RtfToken::Kind::Symbol;
  if (AtEnd()) return token;
  const char c = rtf_[pos_];
  if (IsLetter(c)) return ReadWord();
  ++pos_;
  if (c == '\'') {
    const int high = AtEnd() ? -1 : HexValue(rtf_[pos_]);
    const int low = pos_ + 1 < rtf_.size() ? HexValue(rtf_[pos_ + 1]) : -1;
    // "\'e9" gives 14 * 16 + 9 = 233. With a bad digit only the quote is consumed, so the "4x" of
    // "\'4x" comes next as plain text.
    if (high >= 0 && low >= 0) {
      pos_ += 2;
      token.kind = RtfToken::Kind::HexByte;
      token.symbol = static_cast<char>(high * 16 + low);
    }
    return token;
  }
  token.symbol = c;
  return token;
}

RtfToken RtfTokenizer::ReadWord() {
  RtfToken token;
  token.kind = RtfToken::Kind::Word;
  const std::size_t start = pos_;
  while (!AtEnd() && IsLetter(rtf_[pos_]) && pos_ - start < kLongestWord) ++pos_;
  token.bytes = rtf_.substr(start, pos_ - start);

  // A minus counts only before a digit; otherwise it stays in the text after the word.
  const bool negative =
      !AtEnd() && rtf_[pos_] == '-' && pos_ + 1 < rtf_.size() && IsDigit(rtf_[pos_ + 1]);
  if (negative) ++pos_;
  if (!AtEnd() && IsDigit(rtf_[pos_])) {
    std::int64_t value = 0;
    while (!AtEnd() && IsDigit(rtf_[pos_])) {
      // Clamping at each digit keeps value * 10 within 64 bits and the result within int, however
      // long the number is.
      value = std::min(value * 10 + (rtf_[pos_] - '0'), kLargestParam);
      ++pos_;
    }
    token.param = static_cast<int>(negative ? -value : value);
    token.has_param = true;
  }
  if (!AtEnd() && rtf_[pos_] == ' ') ++pos_;  // the delimiter belongs to the word

  if (token.bytes == "bin" && token.has_param) {
    // A negative count takes nothing, and one past the end takes what is left. Braces and
    // backslashes in the data are not parsed: "\bin3 a{b" yields "a{b".
    const std::size_t length = std::min<std::size_t>(std::max(token.param, 0), rtf_.size() - pos_);
    token.kind = RtfToken::Kind::Binary;
    token.bytes = rtf_.substr(pos_, length);
    pos_ += length;
  }
  return token;
}

}  // namespace rtf
