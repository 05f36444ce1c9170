#pragma once
// Moves into a run's versions folder on Windows: of a deleted file, and of a target that a copy
// replaces. Paths in the long form. For the platform's own implementation files only.
// Re-entrant, each call with a store of its own thread.
#include <string>
#include <string_view>

#include "platform/versions/version_store.h"

namespace platform {

// Moves the file entryPath, which stands at the drive-letter path, into the store's run folder at
// path's place, never over a version standing there. False, reason telling why, when it did not.
bool MoveEntryToVersions(const std::wstring& entryPath, std::string_view path, VersionStore& store,
                         std::string& reason);

// Gives the complete file tempPath, already on the disk, the name targetPath (the drive-letter
// path), whose old file goes into the store's run folder first: at every moment the old file
// stands at its name or in the versions folder. On failure the old file is back at its name
// (reason tells why) and the new one still at tempPath.
bool NameKeepingVersion(const std::wstring& tempPath, const std::wstring& targetPath,
                        std::string_view path, VersionStore& store, std::string& reason);

}  // namespace platform
