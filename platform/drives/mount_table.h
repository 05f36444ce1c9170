#pragma once
// The mounted file systems as the kernel lists them (/proc/self/mountinfo), which of them stand
// for a drive, and the drive table built from them and the [Drives] section of the settings.
// Plain functions; only AddVolumeFacts and ReadMountInfo read the system.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/drives/drive_table.h"
#include "platform/drives/file_system_kind.h"

namespace platform {

struct Mount {
  unsigned major = 0;
  unsigned minor = 0;
  std::string root;        // part of the file system mounted there: "/" for all of it
  std::string mountPoint;  // native directory
  std::string fsType;
  std::string source;      // "/dev/sdb1", "//srv/share", "srv:/export"
  std::string label;       // filled by AddVolumeFacts; empty when the volume has none
  std::string uuid;        // filled by AddVolumeFacts; empty when unknown
  bool removable = false;  // filled by AddVolumeFacts
};

// Every well-formed line of a mountinfo text, in its order (octal escapes decoded).
std::vector<Mount> ParseMountInfo(std::string_view text);
std::string ReadMountInfo();  // this process's mount table; empty when unreadable

// The mounts that stand for a drive: a whole volume (or a btrfs subvolume) on a block device,
// or a network share; never proc, sys, tmpfs, overlay, squashfs and the like, never a bind
// mount of a part of a volume. Where several mounts share a mount point only the last one,
// the visible one, counts. Sorted by mount point.
std::vector<Mount> Volumes(const std::vector<Mount>& mounts);

// Labels from /dev/disk/by-label, file-system ids from /dev/disk/by-uuid and the removable flag
// from /sys; none touches the drive, so a hung or slow volume cannot block.
void AddVolumeFacts(std::vector<Mount>& volumes);

// The mount through which a path without links (a realpath) on the device major:minor is
// reached: of those on that device, the one with the longest mount point above the path, the
// last listed where several share it. Nothing when none is on that device.
const Mount* MountHolding(const std::vector<Mount>& mounts, const std::string& path, unsigned major,
                          unsigned minor);

DriveType TypeOfVolume(const Mount& volume);

// The block device that a FUSE driver serves the mount from ("fuseblk": its source, whose number
// the mount's entries carry), empty for any other mount. Looks at the source's entry.
std::string DriverDevice(const Mount& mount);

// Who serves the file system of a mount: by its type, and for FUSE by DriverDevice.
FileSystemService ServiceOfMount(const Mount& mount);

// The kind of the file system mounted from the device major:minor, as the mount table names it
// (for "fuseblk", as udev or the volume's first sector tells); Other when none is mounted.
FileSystemKind FileSystemKindOfDevice(unsigned major, unsigned minor);
std::string NetworkNameOfVolume(const Mount& volume);  // "\\srv\share", empty when not network

// [Drives] entries (c=/, g=/media/x, g.label=, g.type=, g.network=; a root must be absolute)
// first; c is "/" unless given; the other volumes take the free letters from d on, in the order
// given.
DriveTable ComposeDriveTable(const std::vector<std::pair<std::string, std::string>>& drivesSection,
                             const std::vector<Mount>& volumes);

}  // namespace platform
