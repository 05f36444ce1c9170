#pragma once
// The files the orphan deletion takes off a drive: deleted, or moved into the versions folder.
// Paths are in drive-letter form, reached through a walk (see PathWalk), as for the copies.
// Re-entrant: job threads and the user-interface thread call them at once, each with a walk of
// its own.
#include <string>
#include <string_view>

#include "platform/versions/version_store.h"
#include "platform/walking/path_walk.h"

namespace platform {

// Deletes one file (a link as a link); a read-only file, a directory or a missing file fails, with
// the reason in reason.
bool DeleteFileAt(PathWalk& walk, std::string_view path, std::string& reason);

// Moves one file (a link as a link) into the versions' run folder instead of deleting it: what
// fails a deletion fails it too, and so does a version of the same path already standing there.
// reason tells why it failed.
bool MoveToVersions(PathWalk& walk, std::string_view path, VersionStore& versions,
                    std::string& reason);

}  // namespace platform
