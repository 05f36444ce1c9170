#pragma once
// How the removal of one run folder ended, counted the same way on every system. For the
// versions folder's own files only.
#include <string>

#include "platform/versions/version_purge.h"

namespace platform {

enum class RunFolderEnd { Removed, Stopped, Left };

// Counts the run folder folder into outcome (with Left, as one that stayed for reason); false
// when a stop ended it, so that the purge ends there too.
bool CountRunFolder(PurgeOutcome& outcome, RunFolderEnd end, std::string folder,
                    std::string reason);

}  // namespace platform
