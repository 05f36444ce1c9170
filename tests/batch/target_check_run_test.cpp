// A scheduled run writes nothing where the mirror cannot be meant: a disk that is not plugged in
// (its mount point left as an empty folder of the disk below) and a source and target that
// overlap end the run with status 2 before anything is touched. Another disk used in turn is
// accepted and named. POSIX only (loop devices, bind mounts).
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <map>
#include <string>

#include "batch_fixture.h"
#include "platform/runs/run_record.h"
#include "support/mounted_volume.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;
using testsupport::MountedVolume;

constexpr std::time_t kOld = 1600000000;

// Every entry below a directory, folders included, with a file's content: what a run that touches
// nothing leaves as it was.
std::map<std::string, std::string> EntriesBelow(const std::string& directory) {
  std::map<std::string, std::string> entries = FilesBelow(directory);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_directory()) entries[entry.path().lexically_relative(directory).string()] = "/";
  }
  return entries;
}

class TargetCheckRunTest : public BatchFixture {
 protected:
  // The source drive d and the target drive g at the native roots given.
  void Drives(const std::string& d, const std::string& g) {
    tree.File("cfg/TROVASCO32.INI",
              "[Drives]\nd=" + d + "\ng=" + g + "\n[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\n");
  }
  std::optional<platform::RunRecord> Record() const {
    return platform::ReadRunRecord(tree.Native("state/trovasco32"), 'g');
  }
};

TEST_F(TargetCheckRunTest, ADiskNotPluggedInIsRefusedUntilItIsBack) {
  MountedVolume disk(MountedVolume::Kind::Disk, 16, "BACKUP");
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  tree.File("d/usr/a.txt", "alpha", kOld);
  Drives(tree.Native("d"), disk.Path());
  const auto mirrored = Run({"--batch"});
  ASSERT_EQ(mirrored.status, 0) << mirrored.errors;
  EXPECT_EQ(FilesBelow(disk.Path() + "/usr"), FilesBelow(tree.Native("d/usr")));

  disk.Pull();
  tree.File("d/usr/b.txt", "beta", kOld);
  const auto refused = Run({"--batch", "--delete-orphans"});
  EXPECT_EQ(refused.status, 2);
  const std::string why =
      "il disco di g: non è montato: l'ultimo mirror riuscito era sul volume BACKUP";
  EXPECT_THAT(refused.errors, HasSubstr("trovasco32: " + why));
  EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));  // nothing on the disk below
  const auto record = Record();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->status, 2);
  EXPECT_EQ(record->failure, why);
  EXPECT_EQ(record->lastSuccessVolume.volume.label, "BACKUP");

  ASSERT_TRUE(disk.Remount());
  const auto back = Run({"--batch"});
  EXPECT_EQ(back.status, 0) << back.errors;
  EXPECT_EQ(FilesBelow(disk.Path() + "/usr"), FilesBelow(tree.Native("d/usr")));
}

// Two disks used in turn at one mount point: each is a mirror of its own, and the summary says
// which one this run wrote on.
TEST_F(TargetCheckRunTest, AnotherDiskAtTheSameMountPointIsAcceptedAndNamed) {
  MountedVolume backup(MountedVolume::Kind::Disk, 16, "BACKUP");
  if (!backup.Ready()) GTEST_SKIP() << backup.Why();
  MountedVolume archive(MountedVolume::Kind::Disk, 16, "ARCHIVIO");
  ASSERT_TRUE(archive.Ready()) << archive.Why();
  tree.File("d/usr/a.txt", "alpha", kOld);
  Drives(tree.Native("d"), backup.Path());
  const auto first = Run({"--batch"});
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_THAT(first.output, Not(HasSubstr("destinazione sul volume")));

  backup.Pull();
  ASSERT_EQ(mount(archive.Path().c_str(), backup.Path().c_str(), nullptr, MS_BIND, nullptr), 0);
  const auto second = Run({"--batch"});
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_THAT(second.output,
              HasSubstr(", destinazione sul volume ARCHIVIO (l'ultimo mirror riuscito era sul "
                        "volume BACKUP)"));
  EXPECT_EQ(FilesBelow(archive.Path() + "/usr"), FilesBelow(tree.Native("d/usr")));
  ASSERT_EQ(umount2(backup.Path().c_str(), MNT_DETACH), 0);
}

TEST_F(TargetCheckRunTest, ASourceAndTargetThatOverlapAreRefusedAndNothingIsTouched) {
  const struct {
    const char* name;
    const char* d;     // the source drive's root, below the case's folder
    const char* g;     // the target drive's root
    const char* file;  // the source file d:\usr\a.txt
    const char* refusal;
  } cases[] = {
      {"two letters for one folder", "src", "src", "src/usr/a.txt",
       "la sorgente d:\\usr\\ e la destinazione g:\\usr\\ sono la stessa directory"},
      {"the target inside the source", "src", "src/usr/bk", "src/usr/a.txt",
       "la destinazione g:\\usr\\ è dentro la sorgente d:\\usr\\"},
      {"the source inside the target", "t/usr/x", "t", "t/usr/x/usr/a.txt",
       "la sorgente d:\\usr\\ è dentro la destinazione g:\\usr\\"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string folder = std::string("case-") + test.name;
    tree.File(folder + "/" + test.file, "alpha", kOld);
    tree.File(folder + "/t/usr/old.txt", "an orphan, if the run went on", kOld);
    tree.Dir(folder + "/" + test.g);
    Drives(tree.Native(folder + "/" + test.d), tree.Native(folder + "/" + test.g));
    const auto before = EntriesBelow(tree.Native(folder));
    const auto run = Run({"--batch", "--delete-orphans"});
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.errors, HasSubstr(test.refusal));
    EXPECT_EQ(EntriesBelow(tree.Native(folder)), before);
  }
}

// A source below the target drive's root but beside the mirrored folder is mirrored as ever.
TEST_F(TargetCheckRunTest, ASourceBesideTheMirrorOnTheTargetDriveIsMirrored) {
  tree.File("t/data/usr/a.txt", "alpha", kOld);
  Drives(tree.Native("t/data"), tree.Native("t"));
  const auto run = Run({"--batch"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(tree.Read("t/usr/a.txt"), "alpha");
}

}  // namespace
