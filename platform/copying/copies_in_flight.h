#pragma once
// How many copies, and looks at the files, an update pass keeps in flight at once onto a drive:
// where every file operation waits for a round trip over the network, several at once hide the
// wait. Re-entrant.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drives/drive_table.h"

namespace platform {

// The most a drive's setting may ask for.
inline constexpr int kMostCopiesInFlight = 64;
// Onto a network drive, or a file system served from the far end of a wire.
inline constexpr int kCopiesInFlightOverWire = 8;
// Onto a file system that a driver of this machine serves from a disk (exfat-fuse, ntfs-3g):
// each operation is a round trip to the driver's process.
inline constexpr int kCopiesInFlightThroughDriver = 4;

// Applies the keys "x.parallel=N" of the settings file's [Drives] section to the drives of
// those letters; a value that is no whole number from 1 to kMostCopiesInFlight is ignored.
void ApplyCopiesInFlight(const std::vector<std::pair<std::string, std::string>>& drivesSection,
                         std::vector<Drive>& drives);

// For the drive that the target text driveText begins with: its own setting, else by its type (a
// network drive kCopiesInFlightOverWire), else by who serves the file system under its root (see
// FileSystemService: 1 for this machine's kernel); 1 when the text names no drive.
int CopiesInFlight(const DriveTable& drives, std::string_view driveText);

}  // namespace platform
