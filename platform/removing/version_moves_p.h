#pragma once
// Moves into a run's versions folder: of a deleted file, and of a target that a copy replaces.
// For the platform's own implementation files only. Re-entrant, each call with a store of its
// own thread.
#include <string>
#include <string_view>

#include "platform/versions/version_store.h"

namespace platform {

// Moves the entry name of the directory dir, which stands at the drive-letter path, into the
// store's run folder at path's place, never over a version standing there. False, reason telling
// why, when it did not move.
bool MoveEntryToVersions(int dir, const char* name, std::string_view path, VersionStore& store,
                         std::string& reason);

// Gives the complete, durable temporary entry tempName of dir the name `name` of the target
// path, whose old entry goes into the store's run folder. At every moment the old entry stands
// at its name or in the versions folder, so a crash leaves it in one of them, and a failure
// leaves it at its name (reason tells why; the new copy is then at tempName, or in the run
// folder when even the way back failed). Where the
// system exchanges two names in one step, the target's name never stands empty; the first
// refusal of that step sets exchangeMissing, and later calls go without it.
bool NameKeepingVersion(int dir, const std::string& tempName, const char* name,
                        std::string_view path, VersionStore& store, bool& exchangeMissing,
                        std::string& reason);

}  // namespace platform
