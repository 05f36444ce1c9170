/*
 * Turns the text of a settings value into a 32-bit number or a flag, and folds names to lower case
 * for matching. ReadFlag goes through ReadWholeNumber, which puts its fallback in place of
 * whatever ParseWholeNumber refuses, so a flag with unreadable text counts as on.
 */
#include "platform/settings/profile_values.h"

#include <cctype>

namespace platform {

std::optional<std::int32_t> ParseWholeNumber(const std::string& value) {
  std::string text = value;
  // Only a prefix at the very start is rewritten, and "0x" with no digit after it falls through to
  // the decimal branch, which refuses the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.replace(0, 2, "$");
  }
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at == text.size()) return std::nullopt;

  if (text[at] == '$') {
    ++at;
    if (at == text.size() || text.size() - at > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (; at < text.size(); ++at) {
      const unsigned char c = static_cast<unsigned char>(text[at]);
      if (!std::isxdigit(c)) return std::nullopt;
      number = number * 16 +
               static_cast<std::uint32_t>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    // Eight hexadecimal digits fill the 32 bits, the sign bit included.
    return static_cast<std::int32_t>(number);
  }

  bool negative = false;
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  if (at == text.size()) return std::nullopt;
  std::int64_t number = 0;
  for (; at < text.size(); ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (!std::isdigit(c)) return std::nullopt;
    number = number * 10 + (c - '0');
    // Checked after each digit so that the 64-bit number cannot overflow on a long text.
    // 2147483648 itself still passes here, because with a minus sign it is INT32_MIN; without one
    // the range test below refuses it.
    if (number > std::int64_t{1} << 31) return std::nullopt;
  }
  if (negative) number = -number;
  if (number > INT32_MAX || number < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

std::int32_t ReadWholeNumber(const std::string& value, std::int32_t fallback) {
  return ParseWholeNumber(value).value_or(fallback);
}

std::string LowerName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool ReadFlag(const std::string& value) { return ReadWholeNumber(value, 1) != 0; }

}  // namespace platform
