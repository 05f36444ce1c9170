#pragma once
// A rename of a file or a folder to another place on the same drive, both reached through the
// walk (see PathWalk): never through a symbolic link, never over an entry that stands at the new
// path. Re-entrant: each caller with a walk of its own.
#include <string>
#include <string_view>

#include "platform/walking/path_walk.h"

namespace platform {

// Gives the entry at from the path to, making the directories above to that are missing. A path
// ending in a backslash names a folder, and only a folder is moved for it; any other path names
// a file (or a link, moved as itself). False, reason telling why, when the entry stays at from.
bool MoveEntry(PathWalk& walk, std::string_view from, std::string_view to, std::string& reason);

}  // namespace platform
