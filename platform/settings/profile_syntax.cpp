/*
 * Splits profile text into lines and recognises section and key lines by their trimmed form.
 * Reading and writing share these functions, so both agree on what a line means. The views
 * returned point into the caller's text and must not outlive it.
 */
#include <algorithm>

#include "platform/settings/profile_syntax_p.h"

namespace platform {

namespace {

// Bytes outside A to Z stay as they are, whatever the locale, so UTF-8 text is not damaged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view TrimProfileText(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool SameProfileName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

std::string ProfileNameKey(std::string_view name) {
  std::string key(name);
  std::transform(key.begin(), key.end(), key.begin(), LowerAscii);
  return key;
}

std::optional<std::string_view> SectionOfLine(std::string_view line) {
  line = TrimProfileText(line);
  // The last bracket closes the name: "[a]b] note" gives "a]b", and the text behind it is ignored.
  const std::size_t close = line.rfind(']');
  if (line.empty() || line.front() != '[' || close == std::string_view::npos) return std::nullopt;
  return TrimProfileText(line.substr(1, close - 1));
}

std::optional<KeyLine> KeyOfLine(std::string_view line) {
  line = TrimProfileText(line);
  // The first "=" divides the line, so "a=b=c" gives key "a" and value "b=c"; "=x" has no key and
  // gives nothing.
  const std::size_t equals = line.find('=');
  if (line.empty() || line.front() == ';' || line.front() == '[' || equals == 0 ||
      equals == std::string_view::npos) {
    return std::nullopt;
  }
  return KeyLine{TrimProfileText(line.substr(0, equals)), TrimProfileText(line.substr(equals + 1))};
}

std::string_view UnquotedValue(std::string_view value) {
  // The length check keeps a lone quote from counting as both ends of a pair.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

ProfileLines SplitProfileLines(std::string_view text) {
  ProfileLines result;
  const std::size_t firstEnd = text.find('\n');
  if (firstEnd != std::string_view::npos) {
    result.lineEnd = firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  }
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string line(text.substr(0, end));
    // The last line may lack a line feed; the limit keeps the cut within the text. "a\r\nb\n"
    // gives two lines, with no empty third.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    result.lines.push_back(std::move(line));
  }
  return result;
}

}  // namespace platform
