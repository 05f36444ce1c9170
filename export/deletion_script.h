#pragma once
// The command script that deletes the orphan files and then removes their directories, longest
// path first. Pure function; any thread.
#include <string>
#include <string_view>

#include "export/row_reader.h"

namespace exporting {

// Stands in place of the del line of a row that no script line could hold safely.
inline constexpr std::string_view kLeftOutLine = "REM file escluso: nome non valido per lo script";
// Stands in place of the del line of a row that Windows' path rules would read as another file
// in every form (see PathForm::Untrusted).
inline constexpr std::string_view kUnreachableLine =
    "REM file escluso: percorso che Windows leggerebbe come un altro file";
// Stands in place of the del line of a row longer than the command interpreter takes.
inline constexpr std::string_view kTooLongLine =
    "REM file escluso: percorso troppo lungo per lo script";
// Opens a script that holds a "!": with delayed expansion on (cmd /v:on, or the registry's
// default) such a line would read as another name. The line itself holds none.
inline constexpr std::string_view kNoDelayedExpansionLine = "setlocal DisableDelayedExpansion";

// Lines separated by CR LF, the first one empty, none after "pause" or the last rd line.
// Every "%" of a path is doubled, so the command interpreter cannot expand it into another
// name. A row holding a double quote or a control character (CR, LF, ...) would leave its
// quotes or its line, and one that is no text (see IsUtf8Text) would name another file: each
// gets kLeftOutLine and is left out of the directory groups; so does a row that no form names
// exactly, with kUnreachableLine, and one too long for the interpreter, with kTooLongLine. A path
// that Windows' rules would change stands in its exact form ("\\?\g:\..."). A script with a "!" in
// it turns delayed expansion off in its second line; a REM line whose directory ends in a caret
// ends in a blank, so that the caret cannot join the next line to it.
std::string BuildDeletionScript(int count, const RowReader& row);

}  // namespace exporting
