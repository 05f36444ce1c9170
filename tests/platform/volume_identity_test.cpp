// Which volume a drive's root is: one mounted there, with its label and id, or a plain folder
// of the disk below. POSIX only (loop devices).
#include "platform/drives/volume_identity.h"

#include <gtest/gtest.h>

#include "support/mounted_volume.h"
#include "support/temp_tree.h"

namespace {

using testsupport::MountedVolume;

TEST(VolumeIdentityTest, AMountedDiskHasItsLabelAndIdAndAPulledOneIsAPlainFolder) {
  MountedVolume backup(MountedVolume::Kind::Disk, 16, "BACKUP");
  if (!backup.Ready()) GTEST_SKIP() << backup.Why();
  MountedVolume archive(MountedVolume::Kind::Disk, 16, "ARCHIVIO");
  ASSERT_TRUE(archive.Ready()) << archive.Why();

  const platform::VolumeIdentity first = platform::VolumeOfRoot(backup.Path());
  EXPECT_TRUE(first.mounted);
  EXPECT_EQ(first.label, "BACKUP");
  EXPECT_EQ(first.Name(), "BACKUP");
  EXPECT_FALSE(first.id.empty());
  const platform::VolumeIdentity second = platform::VolumeOfRoot(archive.Path());
  EXPECT_EQ(second.label, "ARCHIVIO");
  EXPECT_NE(second.id, first.id);
  EXPECT_FALSE(second.SameVolume(first));
  EXPECT_TRUE(platform::VolumeOfRoot(backup.Path()).SameVolume(first));

  backup.Pull();
  const platform::VolumeIdentity pulled = platform::VolumeOfRoot(backup.Path());
  EXPECT_FALSE(pulled.mounted);
  EXPECT_EQ(pulled.Name(), "");
  ASSERT_TRUE(backup.Remount());
  EXPECT_EQ(platform::VolumeOfRoot(backup.Path()).id, first.id);  // the same disk, plugged back
}

// The disks people plug in for every computer are mounted through a FUSE driver: the root is a
// volume of its own all the same, and a plain folder once the disk is pulled.
TEST(VolumeIdentityTest, AVolumeOfAFuseDriverIsOneToo) {
  MountedVolume stick(MountedVolume::Kind::ExFat, 16);
  if (!stick.Ready()) GTEST_SKIP() << stick.Why();
  EXPECT_TRUE(platform::VolumeOfRoot(stick.Path()).mounted);
  stick.Pull();
  EXPECT_FALSE(platform::VolumeOfRoot(stick.Path()).mounted);
}

TEST(VolumeIdentityTest, APlainFolderOrAMissingOneIsNoVolume) {
  testsupport::TempTree tree;
  tree.Dir("backup");
  EXPECT_FALSE(platform::VolumeOfRoot(tree.Native("backup")).mounted);
  EXPECT_FALSE(platform::VolumeOfRoot(tree.Native("missing")).mounted);
}

// The ids tell volumes apart; without them the labels; without either nothing does.
TEST(VolumeIdentityTest, SameVolumeByIdThenByLabel) {
  const auto volume = [](const char* label, const char* id) {
    return platform::VolumeIdentity{true, label, id};
  };
  const struct {
    platform::VolumeIdentity a;
    platform::VolumeIdentity b;
    bool same;
  } cases[] = {
      {volume("BACKUP", "1"), volume("BACKUP", "1"), true},
      {volume("BACKUP", "1"), volume("BACKUP", "2"), false},  // two disks given one label
      {volume("BACKUP", "1"), volume("ALTRO", "1"), true},    // a disk labelled anew
      {volume("BACKUP", ""), volume("ALTRO", "2"), false},
      {volume("BACKUP", ""), volume("BACKUP", "2"), true},
      {volume("", ""), volume("ALTRO", "2"), true},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(test.a.SameVolume(test.b), test.same) << test.a.Name() << " / " << test.b.Name();
  }
}

}  // namespace
