#pragma once
// Clipboard text of a file list (copied or error list). Pure function; any thread.
#include <functional>
#include <string>

#include "export/row_reader.h"

namespace exporting {

// CR LF before every row, nothing after the last; no rows give an empty text. before_row(k),
// when given, runs just before row k is appended: the window moves its selection there.
std::string BuildListText(int count, const RowReader& row,
                          const std::function<void(int index)>& before_row = {});

}  // namespace exporting
