#pragma once
// Where a directory lies inside its file system, whichever way leads to it: links are resolved,
// and a directory reached through a bind mount, a second mount of its volume or another drive
// letter has the same place as through its first. Two drives that show one folder would
// otherwise mirror a tree onto itself. Re-entrant; reads the system.
#include <optional>
#include <string>
#include <vector>

#include "platform/drives/drive_table.h"

namespace platform {

struct DirectoryPlace {
  std::string fileSystem;          // the volume: its device, or its volume name on Windows
  std::vector<std::string> names;  // from the file system's own root down
};

// The place of a directory. One that does not exist yet has the place it will have: that of its
// nearest existing ancestor, with the missing names below. Nothing when not even the drive's
// root can be looked at.
std::optional<DirectoryPlace> PlaceOfDirectory(const DriveTable::NativePath& directory);

// Whether inner is outer itself or lies somewhere below it.
bool PlaceWithin(const DirectoryPlace& inner, const DirectoryPlace& outer);

}  // namespace platform
