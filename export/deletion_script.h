#pragma once
// The command script that deletes the orphan files and then removes their directories, longest
// path first. Pure function; any thread.
#include <string>
#include <string_view>

#include "export/row_reader.h"

namespace exporting {

// Stands in place of the del line of a row that no script line could hold safely.
inline constexpr std::string_view kLeftOutLine = "REM file escluso: nome non valido per lo script";

// Lines separated by CR LF, the first one empty, none after "pause" or the last rd line.
// Every "%" of a path is doubled, so the command interpreter cannot expand it into another
// name. A row holding a double quote or a control character (CR, LF, ...) would leave its
// quotes or its line, and one that is no text (see IsUtf8Text) would name another file: each
// gets kLeftOutLine and is left out of the directory groups.
std::string BuildDeletionScript(int count, const RowReader& row);

}  // namespace exporting
