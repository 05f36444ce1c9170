#pragma once
// One-search probes of the file system, and the small value rules the jobs share.
// Re-entrant: called from job threads and the user-interface thread at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace engine {

// Whether any entry (file or directory, hidden and system too) exists at path; fills entry if so.
// A job passes the walk it keeps for its run; a single look passes the drive table.
bool FindEntry(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry);
bool FindEntry(const platform::DriveTable& drives, std::string_view path,
               platform::FileEntry& entry);

// Whether the directory part of path exists as a directory the directory mask admits.
bool DirOfPathExists(platform::PathWalk& walk, std::string_view path);
bool DirOfPathExists(const platform::DriveTable& drives, std::string_view path);

// A source stamp is newer when it is greater as an unsigned packed value.
inline bool IsNewer(std::uint32_t sourceStamp, std::uint32_t targetStamp) {
  return sourceStamp > targetStamp;
}

// Decimal text of a count, "-2147483648" included.
std::string CountToText(std::int32_t count);

}  // namespace engine
