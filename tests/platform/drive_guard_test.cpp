// A drive whose disk goes away is no longer the drive the user chose, on real mounts.
// POSIX only (mount points).
#include "platform/drives/drive_guard.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include "platform/settings/profile_file.h"
#include "support/mounted_volume.h"
#include "support/temp_tree.h"

namespace {

using testsupport::MountedVolume;

// The drive table as the program builds it, with g bound to root in the settings.
platform::DriveTable TableWithDriveG(testsupport::TempTree& tree, const std::string& root) {
  tree.File("TROVASCO32.INI", "[Drives]\ng=" + root + "\n");
  return platform::DriveTable::FromSystem(
      platform::ProfileFile(tree.Native("TROVASCO32.INI")).Read());
}

TEST(DriveGuardTest, ADiskPulledDuringAPassIsLost) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  testsupport::TempTree tree;
  const platform::DriveTable drives = TableWithDriveG(tree, disk.Path());
  ASSERT_NE(drives.Find('g'), nullptr);
  EXPECT_TRUE(drives.Find('g')->rootIsMountPoint);  // a RAM disk, which no volume list names
  const platform::DriveGuard guard(drives, 'g');
  EXPECT_FALSE(guard.Lost());
  disk.Pull();
  EXPECT_TRUE(guard.Lost());
}

// Gone before the pass began: the root is an empty directory on the disk below, with a device
// that will not change any more.
TEST(DriveGuardTest, ADiskPulledBeforeThePassIsLost) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  testsupport::TempTree tree;
  const platform::DriveTable drives = TableWithDriveG(tree, disk.Path());
  disk.Pull();
  EXPECT_TRUE(platform::DriveGuard(drives, 'g').Lost());
}

// A plain directory as a drive is no mount point; it is lost only when its device changes (a
// disk mounted over it) or it goes.
TEST(DriveGuardTest, APlainDirectoryDriveIsLostWhenItsDeviceChanges) {
  testsupport::TempTree tree;
  tree.Dir("backup");
  const platform::DriveTable drives = TableWithDriveG(tree, tree.Native("backup"));
  EXPECT_FALSE(drives.Find('g')->rootIsMountPoint);
  EXPECT_FALSE(drives.Find('c')->rootIsMountPoint);  // the system's root never goes away
  const platform::DriveGuard guard(drives, 'g');
  EXPECT_FALSE(guard.Lost());
  EXPECT_FALSE(platform::DriveGuard(drives, 'q').Lost());  // no drive: nothing to lose
  if (geteuid() == 0) {
    ASSERT_EQ(mount("none", tree.Native("backup").c_str(), "tmpfs", 0, nullptr), 0);
    EXPECT_TRUE(guard.Lost());
    ASSERT_EQ(umount2(tree.Native("backup").c_str(), MNT_DETACH), 0);
    EXPECT_FALSE(guard.Lost());
  }
  ASSERT_EQ(rmdir(tree.Native("backup").c_str()), 0);
  EXPECT_TRUE(guard.Lost());
}

}  // namespace
