/*
 * Answers from fixed lists which control words open a skipped group and which words and symbols
 * turn into a character, keeping no state between calls and giving false or 0 for whatever is not
 * listed.
 */
#include "rtf/words.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace rtf {

bool IsSkippedDestination(std::string_view word) {
  // clang-format off
  static constexpr std::string_view kSkipped[] = {
      "annotation", "bkmkend", "bkmkstart", "colorschememapping", "datastore", "filetbl",
      "fldinst", "footer", "footerf", "footerl", "footerr", "footnote", "generator", "header",
      "headerf", "headerl", "headerr", "info", "latentstyles", "listoverridetable", "listtable",
      "nonshppict", "objdata", "object", "pict", "private", "revtbl", "rsidtbl", "shpinst",
      "stylesheet", "tc", "template", "themedata", "txe", "xe"};
  // clang-format on
  return std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped);
}

char16_t CharacterOfWord(std::string_view word) {
  // Both "tab" and "cell" give a tab, so the texts of neighbouring table cells stay apart.
  static constexpr std::pair<std::string_view, char16_t> kWords[] = {
      {"bullet", u'\u2022'},    {"endash", u'\u2013'},  {"emdash", u'\u2014'},
      {"lquote", u'\u2018'},    {"rquote", u'\u2019'},  {"ldblquote", u'\u201C'},
      {"rdblquote", u'\u201D'}, {"enspace", u'\u2002'}, {"emspace", u'\u2003'},
      {"qmspace", u'\u2005'},   {"tab", u'\t'},         {"cell", u'\t'},
      {"line", u'\u2028'}};  // the text view's line break inside a paragraph
  // The whole word must match, case included: "Tab" finds nothing.
  for (const auto& [name, character] : kWords) {
    if (name == word) return character;
  }
  return 0;
}

char16_t CharacterOfSymbol(char symbol) {
  switch (symbol) {
    // RTF uses these three as its own marks, so a file must escape them to show them as text.
    case '\\':
    case '{':
    case '}':
      return static_cast<char16_t>(symbol);
    case '~':
      return u'\u00A0';  // non-breaking space
    case '-':
      return u'\u00AD';  // optional hyphen
    case '_':
      return u'\u2011';  // non-breaking hyphen
    // The tokenizer's symbol for nothing, with character 0, ends here too.
    default:
      return 0;
  }
}

}  // namespace rtf
