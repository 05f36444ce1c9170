// The update pass and the orphan deletion meeting real faults: a disk whose writes fail, a disk
// pulled out during the job, the program closing during a copy; and the links of a real tree.
// POSIX only (loop-mounted disks, resource limits, links).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/host/failure_text.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "platform/copying/copy_failure_text.h"
#include "support/job_fixture.h"
#include "support/lowered_open_file_limit.h"
#include "support/mounted_volume.h"

namespace {

using Rows = std::vector<std::string>;
using testsupport::MountedVolume;

constexpr std::time_t kNew = 1600003600;

class UpdatePassFaultsTest : public testsupport::JobFixture {
 protected:
  // g becomes the mounted disk: a mount point, as the drive table finds such a root, unless the
  // table was built while the disk was not plugged in.
  void TargetOn(const MountedVolume& disk, bool pluggedInForTheTable = true) {
    using platform::Drive;
    Drive target{'g', disk.Path(), platform::DriveType::Removable, {}, {}};
    target.rootIsMountPoint = pluggedInForTheTable;
    target.copiesInFlight = copiesInFlight_;
    drives = platform::DriveTable(
        {Drive{'d', tree.Native("src"), platform::DriveType::Fixed, {}, {}}, target});
  }

  static Rows Repeated(const std::string& text, std::size_t count) { return Rows(count, text); }

  // g becomes the disk, then the disk is pulled before the job: after the drive table was built,
  // or, sinceLastMirror, already before (the table takes its root for a plain folder) while the
  // last successful mirror found it there.
  void TargetOnPulled(MountedVolume& disk, bool sinceLastMirror) {
    TargetOn(disk, !sinceLastMirror);
    controls.frame.targetWasMounted = sinceLastMirror;
    disk.Pull();
  }

  // A pass of three rows onto the pulled disk: every row fails for the lost disk, and nothing is
  // written into the directory left behind.
  void ExpectAPassWritesNothingOn(MountedVolume& disk) {
    const Rows rows = {"d:\\usr\\a.txt", "d:\\usr\\b.txt", "d:\\usr\\c.txt"};
    for (const char* name : {"a", "b", "c"}) {
      tree.File("src/usr/" + std::string(name) + ".txt", name, kNew);
    }
    Pass(rows, false);
    EXPECT_TRUE(window.listBoxCopiati.Rows().empty());
    EXPECT_EQ(window.listBoxError.Rows(), rows);
    EXPECT_EQ(window.listBoxError.Reasons(), Repeated(engine::kDriveGoneText, 3));
    EXPECT_EQ(window.nextSteps, 1);
    EXPECT_TRUE(std::filesystem::is_empty(disk.Path())) << "written below the pulled disk";
  }

  // The deletion of an orphan on the pulled disk: the directory left behind happens to hold a
  // file of the same name, and it is not deleted.
  void ExpectTheDeletionDeletesNothingOn(MountedVolume& disk) {
    tree.Dir("src/usr");
    ASSERT_EQ(mkdir((disk.Path() + "/usr").c_str(), 0700), 0);
    const std::string underneath = disk.Path() + "/usr/x.txt";
    ASSERT_EQ(close(creat(underneath.c_str(), 0600)), 0);
    window.listBoxDaCancellare.SetRows({"g:\\usr\\x.txt"});
    engine::CancellaOrfaniTRGClick(controls, "d");
    RunJobs();
    EXPECT_EQ(window.listBoxError.Rows(), Rows{"NON Cancellato: g:\\usr\\x.txt"});
    EXPECT_EQ(window.listBoxError.Reasons(), Rows{engine::kDriveGoneText});
    EXPECT_EQ(access(underneath.c_str(), F_OK), 0);
    unlink(underneath.c_str());
    rmdir((disk.Path() + "/usr").c_str());
  }

  void Pass(const Rows& rows, bool option) {
    window.listBoxSRC.SetRows(rows);
    engine::ConfrontaClick(controls, "g", option);
    RunJobs();
  }

  int copiesInFlight_ = 0;  // onto the target: by its type
};

// The faults of the copies, with one copy at a time and with several in flight.
class CopyFaultsTest : public UpdatePassFaultsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    copiesInFlight_ = GetParam();
    CopiesInFlightOntoTarget(copiesInFlight_);
  }
};

INSTANTIATE_TEST_SUITE_P(CopiesInFlight, CopyFaultsTest, ::testing::Values(1, 4),
                         [](const auto& instance) {
                           return "InFlight" + std::to_string(instance.param);
                         });

struct stat OwnStat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

// Copies are synced in runs, each run while the next one is copied, and a run's names and
// stamps reach the disk with the next run's sync. One copy at a time, the first run is on the
// disk, names included, before the big files begin; copies in flight may run ahead of the sync
// by a few rows, so that the big files' data can meet an earlier run's sync. The big files do
// not all fit on the disk. A copy whose data did not reach the disk, or whose name and stamp
// did not, leaves the copied list for the error list with the system's reason and, with the
// option, goes back to the source list; it keeps the oldest stamp, or was never named, or is
// whole (only its name's sync failed). The runs synced while the big files fill the disk may go
// either way too; each of their copies is either durable and listed as copied, or listed as an
// error.
TEST_P(CopyFaultsTest, CopiesThatNeverReachedTheDiskAreErrors) {
  MountedVolume disk(MountedVolume::Kind::DyingDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  Rows rows;
  for (const char* run : {"a", "b", "c"}) {  // one run's worth each under the limit below
    for (int i = 0; i < 16; ++i) {
      const std::string name = run + std::to_string(100 + i);
      tree.File("src/usr/" + name, "small", kNew);
      rows.push_back("d:\\usr\\" + name);
    }
  }
  std::string big(2 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251 + 1);
  for (int i = 0; i < 6; ++i) {  // more than the disk's store takes
    tree.File("src/usr/d" + std::to_string(i), big, kNew);
    rows.push_back("d:\\usr\\d" + std::to_string(i));
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;  // runs of 16 copies
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Pass(rows, true);
  setrlimit(RLIMIT_NOFILE, &saved);

  const Rows copied = window.listBoxCopiati.Rows();
  const Rows failed = window.listBoxError.Rows();
  const auto holds = [](const Rows& list, const std::string& row) {
    return std::find(list.begin(), list.end(), row) != list.end();
  };
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const std::string& source = rows[at];
    const bool isCopied = holds(copied, std::string("g").append(source, 1));
    EXPECT_NE(isCopied, holds(failed, source)) << source;
    if (at < 16 && copiesInFlight_ == 1) {
      EXPECT_TRUE(isCopied) << source;
    }
    // A failed copy is never named or keeps the oldest stamp (the next pass copies it again), or,
    // when only the sync of its name and stamp failed, its data is whole: none looks current
    // without being so.
    struct stat info {};
    const std::string native = disk.Path() + "/usr/" + source.substr(7);
    const bool looksCurrent = lstat(native.c_str(), &info) == 0 && info.st_mtime == kNew;
    if (isCopied || !looksCurrent) {
      EXPECT_EQ(looksCurrent, isCopied) << source;
      continue;
    }
    std::ifstream in(native, std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) ==
                tree.Read("src/usr/" + source.substr(7)))
        << source << " looks current but is not whole";
  }
  EXPECT_TRUE(holds(failed, rows.back())) << testing::PrintToString(failed);
  // The failing writes' own error, as the disk's driver passed it on; a copy that met the disk
  // only after the system had made it read-only has that reason. Which of them the first
  // failing copy meets depends on when the system turns the disk read-only: every failure may
  // have that reason.
  const Rows reasons = window.listBoxError.Reasons();
  const auto reasonOf = [](int error) {
    return platform::CopyFailureText(std::error_code(error, std::system_category()));
  };
  // With copies in flight under this low limit, a row that finds no descriptor free even after
  // the run made room fails with that reason, as the system words it, never as another's.
  const Rows diskErrors = {reasonOf(EIO), reasonOf(ENOSPC)};
  for (const std::string& reason : reasons) {
    EXPECT_TRUE(holds(diskErrors, reason) || reason == reasonOf(EROFS) ||
                (copiesInFlight_ > 1 && reason == reasonOf(EMFILE)))
        << reason;
  }
  Rows sortedFailed = failed;
  std::sort(sortedFailed.begin(), sortedFailed.end());
  EXPECT_EQ(window.listBoxSRC.Rows(), sortedFailed);
  EXPECT_EQ(window.labelContaCopiati.Caption(), std::to_string(copied.size()));
}

// The disk's power is cut in the middle of a pass, at another row each time, while runs of 16
// copies are synced one after another; mounted again, with its journal replayed, it holds every
// file of the copied list with its data and its source's stamp, and each file that it does not
// hold so is in the error list: no row counts before its data, name and stamp are on the disk.
TEST_P(CopyFaultsTest, ACutOfPowerLeavesEveryCopiedRowOnTheDisk) {
  constexpr int kRuns = 20;
  constexpr int kFiles = 120;
  Rows rows;
  for (int k = 0; k < kFiles; ++k) {
    tree.File("src/usr/f" + std::to_string(k), "data of " + std::to_string(k), kNew);
    rows.push_back("d:\\usr\\f" + std::to_string(k));
  }
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    MountedVolume disk(MountedVolume::Kind::CutDisk);
    if (!disk.Ready()) GTEST_SKIP() << disk.Why();
    TargetOn(disk);
    // The copied rows shown when the power goes: the copies run ahead of the rows shown.
    const int cutAt = 1 + run * kFiles / (2 * kRuns);
    bool cut = false;
    {
      const testsupport::LoweredOpenFileLimit limit(64);
      window.listBoxSRC.SetRows(rows);
      engine::ConfrontaClick(controls, "g", false);
      host.RunUntil([&] {
        if (!cut && window.listBoxCopiati.Count() >= cutAt) cut = disk.CutPower();
        return false;
      });
    }
    ASSERT_TRUE(cut) << "the disk could not be shut down";
    ASSERT_TRUE(disk.MountAgain());
    const Rows copied = window.listBoxCopiati.Rows();
    const Rows failed = window.listBoxError.Rows();
    const auto holds = [](const Rows& list, const std::string& row) {
      return std::find(list.begin(), list.end(), row) != list.end();
    };
    for (int k = 0; k < kFiles; ++k) {
      const std::string& source = rows[static_cast<std::size_t>(k)];
      const std::string native = disk.Path() + "/usr/f" + std::to_string(k);
      struct stat info {};
      std::ifstream in(native, std::ios::binary);
      const std::string data(std::istreambuf_iterator<char>(in), {});
      const bool onDisk = lstat(native.c_str(), &info) == 0 && info.st_mtime == kNew &&
                          data == "data of " + std::to_string(k);
      const bool isCopied = holds(copied, "g" + source.substr(1));
      EXPECT_NE(isCopied, holds(failed, source)) << source;
      EXPECT_TRUE(onDisk || !isCopied) << source << " is listed as copied but is not on the disk";
    }
  }
}

// The disk is pulled out in the middle of a pass, once some rows show as copied. From the moment
// a copier finds it gone, every row settles as failed for it, so the failed rows are the last
// ones of the source list; each row is in one list; nothing is written into the directory left
// behind.
TEST_P(CopyFaultsTest, ADiskPulledDuringThePassFailsEveryLaterRow) {
  // Files large enough for the pass to last while the window shows its rows.
  constexpr int kFiles = 100;
  std::string data(1024 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251 + 1);
  Rows rows;
  for (int k = 0; k < kFiles; ++k) {
    const std::string name = "f" + std::to_string(100 + k);
    tree.File("src/usr/" + name, data, kNew);
    rows.push_back("d:\\usr\\" + name);
  }
  MountedVolume disk(MountedVolume::Kind::Disk, 160);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  bool pulled = false;
  window.listBoxSRC.SetRows(rows);
  engine::ConfrontaClick(controls, "g", false);
  host.RunUntil([&] {
    if (!pulled && window.listBoxCopiati.Count() >= 10) {
      disk.Pull();
      pulled = true;
    }
    return false;
  });
  ASSERT_TRUE(pulled);
  const Rows copied = window.listBoxCopiati.Rows();
  const Rows failed = window.listBoxError.Rows();
  ASSERT_FALSE(failed.empty());
  ASSERT_EQ(copied.size() + failed.size(), rows.size());
  for (std::size_t at = 0; at < rows.size(); ++at) {
    const bool isFailed = at >= copied.size();
    EXPECT_EQ(isFailed ? failed[at - copied.size()] : copied[at],
              isFailed ? rows[at] : "g" + rows[at].substr(1))
        << "row " << at;
  }
  EXPECT_EQ(window.listBoxError.Reasons(), Repeated(engine::kDriveGoneText, failed.size()));
  EXPECT_TRUE(std::filesystem::is_empty(disk.Path())) << "written below the pulled disk";
}

// The disk was pulled out after the drive table was built: its root is an empty directory on the
// disk below. Every row fails with the reason, and nothing is written there.
TEST_P(CopyFaultsTest, ADiskPulledBeforeThePassFailsEveryRow) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOnPulled(disk, false);
  ExpectAPassWritesNothingOn(disk);
}

// The disk was not plugged in when the drive table was built, so the table takes its root for a
// plain folder; the last successful mirror found a disk there, and the pass takes its word.
TEST_P(CopyFaultsTest, ADiskNotPluggedInSinceTheLastMirrorFailsEveryRow) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOnPulled(disk, true);
  ExpectAPassWritesNothingOn(disk);
}

// The versions folder found in the directory left behind is no versions folder of the chosen
// disk: its aged run folders stay.
TEST_F(UpdatePassFaultsTest, NoVersionsArePurgedBelowADiskThatIsGone) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOnPulled(disk, false);
  const std::string aged = disk.Path() + "/Trovasco32-versioni/2001-01-01 000000";
  std::filesystem::create_directories(aged);
  window.listBoxSRC.SetRows({});
  engine::ConfrontaClick(controls, "g", false, engine::VersionsRun{30, "2026-12-19 030000"});
  RunJobs();
  EXPECT_EQ(window.nextSteps, 1);
  EXPECT_TRUE(std::filesystem::exists(aged));
  std::filesystem::remove_all(disk.Path() + "/Trovasco32-versioni");
}

// Pulled before the deletion began.
TEST_F(UpdatePassFaultsTest, TheOrphanDeletionDeletesNothingOnceTheDiskIsGone) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOnPulled(disk, false);
  ExpectTheDeletionDeletesNothingOn(disk);
}

// Not plugged in since the last successful mirror, nor when the drive table was built.
TEST_F(UpdatePassFaultsTest, TheOrphanDeletionDeletesNothingOnADiskNotPluggedInSinceTheLastMirror) {
  MountedVolume disk(MountedVolume::Kind::RamDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOnPulled(disk, true);
  ExpectTheDeletionDeletesNothingOn(disk);
}

// The window closes as soon as the pass shows its first row, wherever the pass then is: each
// target is either its old self or the whole new copy, never a part, no temporary file stays, and
// a copy that was not synced keeps the oldest stamp (the next pass copies it again).
TEST_P(CopyFaultsTest, ClosingDuringAPassLeavesNothingHalfWritten) {
  const std::string big(24 * 1024 * 1024, 'b');
  tree.File("src/usr/a.txt", "A", kNew);
  tree.File("src/usr/big.bin", big, kNew);
  tree.File("dst/usr/big.bin", "old", kNew - 3600);
  window.listBoxSRC.SetRows({"d:\\usr\\a.txt", "d:\\usr\\big.bin"});
  engine::ConfrontaClick(controls, "g", false);
  host.RunUntil([this] {
    host.Close();
    return true;
  });
  host.RunUntilJobsEnd();

  const std::string content = tree.Read("dst/usr/big.bin");
  const std::time_t stamp = OwnStat(tree.Native("dst/usr/big.bin")).st_mtime;
  if (content == "old") {
    EXPECT_EQ(stamp, kNew - 3600);
  } else {
    EXPECT_TRUE(content == big) << "a part of the copy took the target's name";
    EXPECT_TRUE(stamp == 0 || stamp == kNew) << stamp;
  }
  const Rows left = tree.List("dst/usr");
  EXPECT_TRUE(left == (Rows{"big.bin"}) || left == (Rows{"a.txt", "big.bin"}))
      << testing::PrintToString(left);
}

// Links of the source are mirrored as links, compared by their own stamps (a second pass copies
// nothing); a FIFO stays an error, with its reason.
TEST_F(UpdatePassFaultsTest, LinksAreMirroredAndComparedByTheirOwnStamps) {
  tree.File("src/usr/a.txt", "A", kNew);
  tree.Symlink("src/usr/dangling", "nowhere");
  tree.Symlink("src/usr/loop", "loop");
  tree.Fifo("src/usr/pipe");
  const Rows rows = {"d:\\usr\\a.txt", "d:\\usr\\dangling", "d:\\usr\\loop", "d:\\usr\\pipe"};
  Pass(rows, false);
  EXPECT_EQ(window.listBoxCopiati.Rows(),
            (Rows{"g:\\usr\\a.txt", "g:\\usr\\dangling", "g:\\usr\\loop"}));
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"d:\\usr\\pipe"});
  ASSERT_EQ(window.listBoxError.Reasons().size(), 1u);
  EXPECT_FALSE(window.listBoxError.Reasons()[0].empty());
  EXPECT_TRUE(S_ISLNK(OwnStat(tree.Native("dst/usr/loop")).st_mode));
  Pass(rows, false);
  EXPECT_TRUE(window.listBoxCopiati.Rows().empty());
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"d:\\usr\\pipe"});
}

}  // namespace
