#pragma once
// Files written away from their final name and given it only once complete, so a reader never
// sees a half written one. Re-entrant.
#include <sys/types.h>

#include <atomic>
#include <string>

#include "platform/system/unique_fd.h"

namespace platform {

// Creates a new, empty file with a unique name in the directory dirFd (an O_PATH descriptor is
// enough), open for writing. The name begins with "." so that a scan takes it for no user data.
// An invalid descriptor when it cannot be created.
UniqueFd CreateTempFile(int dirFd, mode_t mode, std::string& name);

// Creates a symbolic link holding text under a unique name of the same kind in dirFd; false
// (errno tells why) when it cannot, as on a file system without links.
bool CreateTempLink(int dirFd, const std::string& text, std::string& name);

// Gives the entry tempName in dirFd (made by CreateTempFile or CreateTempLink) the name, in one
// step. With replacing, an entry standing there is replaced; without, an entry that appeared
// there meanwhile is never replaced (false, errno EEXIST): on a file system that cannot promise
// this in one step, the name is looked at just before. False, errno telling why, on failure.
// noReplaceMissing, when given, keeps what the file system told of that step, so that it is not
// asked again (each refusal costs a round trip on a network share).
bool NameTempEntry(int dirFd, const std::string& tempName, const char* name, bool replacing,
                   std::atomic<bool>* noReplaceMissing = nullptr);

// Renames from in fromDir to to in toDir (one file system), never over an entry that stands there
// (false, errno EEXIST); on a file system that cannot promise this in one step, the name is
// looked at just before. False, errno telling why, on failure. noReplaceMissing as above.
bool RenameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                     std::atomic<bool>* noReplaceMissing = nullptr);

// Removes from the directory dirFd the entries (never directories) whose names IsTempName
// (temp_name.h) admits: what a copy cut short by a crash left behind.
void RemoveStrayTempFiles(int dirFd);

// Creates a file without a name in the directory dirFd, open for writing; a crash before it is
// named leaves nothing behind. An invalid descriptor where the file system has no such files.
UniqueFd CreateUnnamedFile(int dirFd, mode_t mode);

// Gives the unnamed file fd the name in dirFd; never replaces an existing entry (false, errno
// EEXIST).
bool NameUnnamedFile(int fd, int dirFd, const char* name);

}  // namespace platform
