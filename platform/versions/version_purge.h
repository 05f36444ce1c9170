#pragma once
// The end of old versions: run folders removed once their stamp has aged. Re-entrant.
#include <ctime>

#include "platform/drives/drive_table.h"

namespace platform {

// Removes from the versions folder at the root of the drive letter each run folder whose name
// (see RunFolderTime) stands for a time more than days days before now, with everything in it;
// a link in it is removed as a link, never followed, and another file system mounted in it is
// left. Any other entry of the versions folder stays, whatever its age. Returns how many run
// folders went whole.
int PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now);

}  // namespace platform
