#include <fcntl.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/copying/run_sync_p.h"
#include "platform/drives/mount_table.h"
#include "platform/system/unique_fd.h"

namespace platform {
namespace {

constexpr unsigned long kFuse = 0x65735546;

// The file systems whose data lives at the far end of a wire or of a user-space server.
bool PassedOn(unsigned long type) {
  constexpr std::array<unsigned long, 10> kPassedOn = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      kFuse,       // sshfs, ntfs-3g, exfat-fuse, fusefat, ...
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x0000564C,  // NCP
  };
  return std::find(kPassedOn.begin(), kPassedOn.end(), type) != kPassedOn.end();
}

// The block device that a FUSE driver serves the file system of device from; empty for none.
std::string DriverDeviceOf(dev_t device) {
  const std::vector<Mount> mounts = ParseMountInfo(ReadMountInfo());
  for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount) {
    if (makedev(mount->major, mount->minor) == device) return DriverDevice(*mount);
  }
  return {};
}

}  // namespace

RunSync RunSyncOf(int dir, dev_t device) {
  struct statfs info {};
  if (fstatfs(dir, &info) != 0) return {};
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
  if (!PassedOn(type)) return {};
  if (type == kFuse) {
    if (std::string served = DriverDeviceOf(device); !served.empty()) {
      return {.way = RunSync::Way::ThroughDriver, .device = std::move(served)};
    }
  }
  return {.way = RunSync::Way::EachFile, .device = {}};
}

int SyncRun(const RunSync& sync, int file) {
  switch (sync.way) {
    case RunSync::Way::WholeSystem:
      return syncfs(file) == 0 ? 0 : errno;
    case RunSync::Way::EachFile:
      return fdatasync(file) == 0 ? 0 : errno;
    case RunSync::Way::ThroughDriver:
      break;
  }
  if (fsync(file) != 0) return errno;
  // What the driver wrote may still wait in this machine's cache of the device; a device that
  // this process may not open is left to the driver's own flush, which the sync above made.
  const UniqueFd device(open(sync.device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (device.Valid() && fsync(device.Get()) != 0) return errno;
  return 0;
}

}  // namespace platform
