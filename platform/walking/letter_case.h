#pragma once
// Whether a file system tells names apart by letter case, and how one that does not compares
// them. Re-entrant: each caller with a walk of its own.
#include <string>
#include <string_view>

#include "platform/walking/path_walk.h"

namespace platform {

enum class LetterCase {
  Kept,     // "A.txt" and "a.txt" are two entries
  Ignored,  // they name one entry (FAT, exFAT, a case-folding directory, a Windows share)
  Unknown   // the directory could not be reached, or nothing in it could tell
};

// How names are matched in the directory text dir: by the system's own answer where it gives
// one (the file system's type, the directory's case-folding flag), else by looking up one of
// its names with the case of its letters turned. A directory that holds no such name is asked
// with a temporary file of the program's own when mayWrite, which is removed at once.
LetterCase LetterCaseIn(PathWalk& walk, std::string_view dir, bool mayWrite);

// name (UTF-8, path form) as a file system that ignores letter case compares it: its letters in
// upper case by the system's own table. Bytes that are not UTF-8 stay as they are.
std::string FoldedName(std::string_view name);

}  // namespace platform
