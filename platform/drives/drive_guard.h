#pragma once
// Whether a drive is still the volume the user chose. When the disk behind a drive is unmounted
// or pulled out, its root becomes an empty directory of the disk below: writing there would fill
// the system's disk and look like a backup. Re-entrant.
#include <cstdint>
#include <string>

#include "platform/drives/drive_table.h"

namespace platform {

// Taken when a pass begins. The drive is lost when its root was a mount point when the drive
// table was built, or at the last successful mirror onto it (mountedBefore), and is none any more;
// or when its root's device changed since the guard was taken, or when its root cannot be looked
// at. A letter without a drive is never lost (no copy reaches it anyway).
class DriveGuard {
 public:
  DriveGuard(const DriveTable& drives, char letter, bool mountedBefore = false);
  bool Lost() const;  // asks the system each time: one look

 private:
  std::string root_;
  // The root could be looked at when the guard was taken, and was a mount point then where it
  // should be one.
  bool started_ = false;
  std::uint64_t device_ = 0;  // the root's device then
};

// Whether directory lies on another file system than its parent ("/" has none).
bool IsMountPoint(const std::string& directory);

}  // namespace platform
