#pragma once
// Clipboard text of a file list (copied or error list). Pure function; any thread.
#include <functional>
#include <string>
#include <string_view>

#include "export/row_reader.h"

namespace exporting {

// Stands in place of a row whose name is no text (see IsUtf8Text): on the clipboard it would read
// as another name. Marked as the deletion script marks the rows it leaves out.
inline constexpr std::string_view kUnshownRowLine = "REM file escluso: nome non valido come testo";

// The row as the clipboard can take it: itself, or kUnshownRowLine. A list written to a file
// keeps its rows' exact bytes instead.
std::string_view ClipboardRow(std::string_view row);

// CR LF before every row, nothing after the last; no rows give an empty text. before_row(k),
// when given, runs just before row k is appended: the window moves its selection there.
std::string BuildListText(int count, const RowReader& row,
                          const std::function<void(int index)>& before_row = {});

}  // namespace exporting
