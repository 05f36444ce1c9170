#pragma once
// Files written away from their final name and given it only once complete, so a reader never
// sees a half written one. Re-entrant.
#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace platform {

// Creates a new, empty file with a unique name in the directory dirFd (an O_PATH descriptor is
// enough), open for writing. The name begins with "." so that a scan takes it for no user data.
// An invalid descriptor when it cannot be created.
UniqueFd CreateTempFile(int dirFd, mode_t mode, std::string& name);

// Creates a file without a name in the directory dirFd, open for writing; a crash before it is
// named leaves nothing behind. An invalid descriptor where the file system has no such files.
UniqueFd CreateUnnamedFile(int dirFd, mode_t mode);

// Gives the unnamed file fd the name in dirFd; never replaces an existing entry (false, errno
// EEXIST).
bool NameUnnamedFile(int fd, int dirFd, const char* name);

}  // namespace platform
