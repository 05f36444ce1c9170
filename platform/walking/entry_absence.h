#pragma once
// Whether nothing stands at a path, as far as the system can tell. Any thread.
#include <string_view>

#include "platform/walking/path_walk.h"

namespace platform {

// True only when the path's levels were looked at one by one from the drive's root (through
// walk) and the system answered that the name does not exist (or a plain file stands where a
// directory level should be). A level that could not be looked at (no access, an input or
// network error, a symbolic link, a drive that cannot be opened) answers false: the entry may
// well be there.
// A failed probe is not proof that a file is gone, and a file called gone may be deleted from
// the target.
bool EntryIsAbsent(PathWalk& walk, std::string_view path);

}  // namespace platform
