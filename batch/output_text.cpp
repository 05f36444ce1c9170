/*
 * Fits the program's UTF-8 texts to the output: Write asks whether it takes UTF-8, and OutputText
 * either copies the text or replaces the letters of a fixed table.
 */
#include "batch/output_text.h"

#include <algorithm>
#include <array>
#include <utility>

#include "batch/terminal.h"

namespace batch {

namespace {

// The accented letters of Italian, grave and acute, in UTF-8, and their plain forms.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kPlainForms = {{
    {"à", "a'"},
    {"è", "e'"},
    {"é", "e'"},
    {"ì", "i'"},
    {"í", "i'"},
    {"ò", "o'"},
    {"ó", "o'"},
    {"ù", "u'"},
    {"ú", "u'"},
    {"À", "A'"},
    {"È", "E'"},
    {"É", "E'"},
    {"Ì", "I'"},
    {"Í", "I'"},
    {"Ò", "O'"},
    {"Ó", "O'"},
    {"Ù", "U'"},
    {"Ú", "U'"},
}};

}  // namespace

std::string OutputText(std::string_view text, bool utf8) {
  if (utf8) return std::string(text);
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto plain = std::find_if(kPlainForms.begin(), kPlainForms.end(), [&](const auto& form) {
      return text.substr(at).starts_with(form.first);
    });
    if (plain == kPlainForms.end()) {
      // Bytes that start no table entry pass unchanged, so other non-ASCII characters stay in
      // UTF-8.
      shown += text[at++];
    } else {
      shown += plain->second;
      // Skips the whole sequence, not one byte: the two bytes of "ò" in "può" become "o'", giving
      // "puo'".
      at += plain->first.size();
    }
  }
  return shown;
}

void Write(std::FILE* out, std::string_view text) {
  std::fputs(OutputText(text, WritesUtf8()).c_str(), out);
  std::fflush(out);
}

}  // namespace batch
