#pragma once
// What a run put into its versions folder, read back from the drive. Re-entrant.
#include <string>
#include <vector>

#include "platform/drives/drive_table.h"

namespace batch {

// The paths, as they were before the move ("g:\usr\a.txt"), of every entry in the run folder
// runFolder of the versions folder at the root of the drive letter, sorted by their bytes;
// none when the folder does not exist.
std::vector<std::string> VersionedFiles(const platform::DriveTable& drives, char letter,
                                        const std::string& runFolder);

}  // namespace batch
