#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/drives/drive_guard.h"
#include "platform/drives/mount_table.h"
#include "platform/drives/volume_identity.h"
#include "platform/system/unique_fd.h"

namespace platform {
namespace {

// What the mount table and udev's links say of the volume mounted at root.
void AddMountFacts(const std::string& root, dev_t device, VolumeIdentity& identity) {
  char* resolved = realpath(root.c_str(), nullptr);
  if (resolved == nullptr) return;
  const std::string path(resolved);
  std::free(resolved);
  const std::vector<Mount> mounts = ParseMountInfo(ReadMountInfo());
  const Mount* holding = MountHolding(mounts, path, major(device), minor(device));
  if (holding == nullptr) return;
  std::vector<Mount> volume{*holding};
  AddVolumeFacts(volume);
  identity.label = volume.front().label;
  identity.id = volume.front().uuid;
}

// Where udev keeps no links (a system without it, a volume it was not told of), the file system
// itself answers: the label held in memory since the mount, and the id that statfs derives from
// the volume's UUID (ext4, XFS, Btrfs) or device. Neither reads the disk.
void AddFileSystemFacts(const std::string& root, VolumeIdentity& identity) {
  const UniqueFd held(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!held.Valid()) return;
  if (identity.label.empty()) {
    char label[FSLABEL_MAX] = {};
    if (ioctl(held.Get(), FS_IOC_GETFSLABEL, label) == 0) {
      identity.label.assign(label, strnlen(label, sizeof label));
    }
  }
  struct statfs info {};
  if (identity.id.empty() && fstatfs(held.Get(), &info) == 0) {
    unsigned words[2] = {};
    static_assert(sizeof words == sizeof info.f_fsid);
    std::memcpy(words, &info.f_fsid, sizeof words);
    if (words[0] != 0 || words[1] != 0) {
      char text[24];
      std::snprintf(text, sizeof text, "%08x%08x", words[0], words[1]);
      identity.id = text;
    }
  }
}

}  // namespace

VolumeIdentity VolumeOfRoot(const std::string& nativeRoot) {
  VolumeIdentity identity;
  struct stat info {};
  if (stat(nativeRoot.c_str(), &info) != 0 || !IsMountPoint(nativeRoot)) return identity;
  identity.mounted = true;
  AddMountFacts(nativeRoot, info.st_dev, identity);
  AddFileSystemFacts(nativeRoot, identity);
  return identity;
}

}  // namespace platform
