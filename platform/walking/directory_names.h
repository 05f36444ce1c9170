#pragma once
// The names one directory holds, read in one listing: onto a network drive one listing answers
// for every file of the directory that is not there, where a look at each would be a round trip
// of its own. Re-entrant: each caller with a walk of its own.
#include <optional>
#include <string>
#include <vector>

#include "platform/walking/path_walk.h"

namespace platform {

// The native names in the directory level (valid during the call), "." and ".." among them;
// nothing when it cannot be listed whole, or where this system lists no cheaper than it looks.
std::optional<std::vector<std::string>> NativeNamesIn(const PathWalk::Level& level);

}  // namespace platform
