/*
 * Joins a list's rows into one text, taking each as the reader returns it: ClipboardRow's
 * replacement shows only if the reader applies it.
 */
#include "export/list_text.h"

#include "export/utf8_text.h"

namespace exporting {

std::string_view ClipboardRow(std::string_view row) {
  return IsUtf8Text(row) ? row : kUnshownRowLine;
}

std::string BuildListText(int count, const RowReader& row,
                          const std::function<void(int index)>& before_row) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    if (before_row) before_row(k);
    text += "\r\n";
    text += row(k);
  }
  return text;
}

}  // namespace exporting
