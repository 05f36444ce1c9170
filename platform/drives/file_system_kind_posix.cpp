/*
 * Finds out which file system lies under a drive's root and who serves it, by matching the root's
 * device number with the mount table. The kind needs only the device; the service also needs the
 * resolved path, since it is told by the one mount that holds the root. Both read the table anew
 * on each call and fall back to Other or Kernel.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/drives/file_system_kind.h"
#include "platform/drives/mount_table.h"
#include "platform/system/unique_fd.h"

namespace platform {
namespace {

// What udev found on the block device (readable by any user), else its first sector (for root).
std::string BootSectorOrType(const Mount& mount, std::string& udevType) {
  // One of the two results is filled: udevType when udev's record has a type, else the returned
  // sector. Both stay empty when neither source can be read.
  std::ifstream udev("/run/udev/data/b" + std::to_string(mount.major) + ":" +
                     std::to_string(mount.minor));
  for (std::string line; std::getline(udev, line);) {
    if (line.starts_with("E:ID_FS_TYPE=")) {
      udevType = line.substr(13);
      return {};
    }
  }
  // O_NONBLOCK keeps the open from waiting on a device that is not ready.
  UniqueFd device(open(mount.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!device.Valid()) return {};
  std::string sector(512, '\0');
  const ssize_t got = pread(device.Get(), sector.data(), sector.size(), 0);
  // Cut to what was read, so the signature checks, which test the length, see no padding.
  sector.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return sector;
}

}  // namespace

FileSystemKind FileSystemKindOfDevice(unsigned major, unsigned minor) {
  const std::vector<Mount> mounts = ParseMountInfo(ReadMountInfo());
  // Backwards, so the latest mount of the device decides.
  for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount) {
    if (mount->major != major || mount->minor != minor) continue;
    if (mount->fsType != "fuseblk") return FileSystemKindNamed(mount->fsType);
    std::string udevType;
    const std::string sector = BootSectorOrType(*mount, udevType);
    return udevType.empty() ? FileSystemKindNamed(mount->fsType, sector)
                            : FileSystemKindNamed(udevType);
  }
  return FileSystemKind::Other;
}

FileSystemKind FileSystemKindOfDrive(const DriveTable& drives, char letter) {
  const Drive* drive = drives.Find(letter);
  struct stat info {};
  if (!drive || stat(drive->root.c_str(), &info) != 0) return FileSystemKind::Other;
  return FileSystemKindOfDevice(major(info.st_dev), minor(info.st_dev));
}

FileSystemService FileSystemServiceOfDrive(const DriveTable& drives, char letter) {
  const Drive* drive = drives.Find(letter);
  struct stat info {};
  if (!drive || stat(drive->root.c_str(), &info) != 0) return FileSystemService::Kernel;
  char* resolved = realpath(drive->root.c_str(), nullptr);
  if (resolved == nullptr) return FileSystemService::Kernel;
  // Copied before the buffer from realpath is freed.
  const std::string path(resolved);
  std::free(resolved);
  const std::vector<Mount> mounts = ParseMountInfo(ReadMountInfo());
  // The result points into mounts, which must outlive it.
  const Mount* holding = MountHolding(mounts, path, major(info.st_dev), minor(info.st_dev));
  return holding ? ServiceOfMount(*holding) : FileSystemService::Kernel;
}

}  // namespace platform
