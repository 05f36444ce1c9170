#pragma once
// The changes the jobs make on a drive. Paths are in drive-letter form. A directory level below
// the drive's root that is a symbolic link is never followed: the operation fails instead.
// Re-entrant: job threads and the user-interface thread call them at once.
#include <string_view>

#include "platform/drive_table.h"

namespace platform {

// Copies source over target (replacing it unless it is read-only). Never in place: the data goes
// to a temporary file beside the target, takes the source's last-write time and permission bits,
// and replaces the target by rename only when complete. On failure the old target is untouched
// and no temporary file remains. A source that is no plain file fails at once.
bool CopyFileReplacing(const DriveTable& drives, std::string_view source, std::string_view target);

// Creates one directory whose parent exists; a trailing backslash is accepted.
bool MakeDirectory(const DriveTable& drives, std::string_view path);

// Deletes one file; a read-only file, a directory or a missing file fails.
bool DeleteFileAt(const DriveTable& drives, std::string_view path);

}  // namespace platform
