#pragma once
// Temporary files that are renamed over a file once complete, so a reader never sees a half
// written one. Re-entrant.
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Creates a new, empty file with a unique name in the directory dirFd (an O_PATH descriptor is
// enough), open for writing. The name begins with "." so that a scan takes it for no user data.
// An invalid descriptor when it cannot be created.
UniqueFd CreateTempFile(int dirFd, mode_t mode, std::string& name);

}  // namespace platform
