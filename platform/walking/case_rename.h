#pragma once
// A rename that changes only the letter case of an entry's name. Re-entrant: each caller with a
// walk of its own.
#include <string>
#include <string_view>

#include "platform/walking/path_walk.h"

namespace platform {

// Gives the entry from (a path-form name) in the directory text dir the name to, which differs
// from it only in letter case, through a temporary name: a file system that ignores case may
// refuse such a rename in one step, or take it for one with nothing to do. Never replaces
// another entry; a second step that fails puts the entry back under from. False, reason telling
// why, when the entry does not bear the name to afterwards.
bool RenameLetterCase(PathWalk& walk, std::string_view dir, std::string_view from,
                      std::string_view to, std::string& reason);

}  // namespace platform
