#include <sys/vfs.h>

#include <algorithm>
#include <array>

#include "platform/copying/whole_system_sync_p.h"

namespace platform {

bool WholeSystemSyncReachesDisk(int dir) {
  // The file systems whose data lives at the far end of a wire or of a user-space server.
  constexpr std::array<unsigned long, 10> kPassedOn = {
      0x6969,      // NFS
      0x517B,      // SMB
      0xFF534D42,  // CIFS
      0xFE534D42,  // SMB2
      0x65735546,  // FUSE (sshfs, ntfs-3g, ...)
      0x01021997,  // 9P
      0x00C36400,  // Ceph
      0x5346414F,  // AFS
      0x73757245,  // Coda
      0x0000564C,  // NCP
  };
  struct statfs info {};
  if (fstatfs(dir, &info) != 0) return true;
  const auto type = static_cast<unsigned long>(info.f_type) & 0xFFFFFFFFUL;
  return std::find(kPassedOn.begin(), kPassedOn.end(), type) == kPassedOn.end();
}

}  // namespace platform
