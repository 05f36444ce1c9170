// Versions and the brake on deletions in the batch mode: a separate process over temporary
// drives, its exit status, its output and the target it leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;

// Runs the program as a child process with d as the source drive and g as the target, then checks
// its status, its messages and the files left on g. The cases on deleted or replaced files start
// with a plain --batch run, because only a file already mirrored can become an orphan or an old
// version. They then change the source and run again with the options under test. The purge cases
// instead plant an expired run folder on g by hand and let one run find it.
constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = 1700000000;

class BatchVersionsTest : public BatchFixture {
 protected:
  // Five files mirrored, then three of them gone from the source: 60% of the target list.
  void ThreeOfFiveGone() {
    for (const char* name : {"a", "b", "c", "d", "e"}) {
      tree.File(std::string("d/usr/") + name + ".txt", name, kOld);
    }
    // This run fills g with the five files; without it the later removals would leave no orphans
    // to count.
    ASSERT_EQ(Run({"--batch"}).status, 0);
    for (const char* name : {"c", "d", "e"}) {
      std::filesystem::remove(tree.Native(std::string("d/usr/") + name + ".txt"));
    }
  }
};

struct BrakeCase {
  const char* name;
  std::vector<std::string> options;
  int status;
  // Five when the brake stops the run, two when the three orphans are deleted.
  std::size_t targetFilesLeft;
  const char* message;  // on the error output; "" for none
};

class BatchBrakeTest : public BatchVersionsTest, public testing::WithParamInterface<BrakeCase> {};

// The brake is all or nothing: a refused run must leave all five files on the target, not delete
// up to the limit and then stop.
TEST_P(BatchBrakeTest, DeletesNoneWhenMoreWouldGoThanTheLimit) {
  const BrakeCase& c = GetParam();
  ThreeOfFiveGone();
  std::vector<std::string> arguments = {"--batch", "--delete-orphans"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const auto run = Run(arguments);
  EXPECT_EQ(run.status, c.status) << run.errors;
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")).size(), c.targetFilesLeft);
  if (*c.message != '\0') {
    EXPECT_THAT(run.errors, HasSubstr(c.message));
  } else {
    EXPECT_EQ(run.errors, "");
  }
}

// Three orphans among five target files. The default 50% gives 2.5, cut to 2, so 3 is too many;
// 60% gives exactly 3, and a number equal to the limit passes. The same edge is tried with the
// plain counts 3 and 2. The space after "--max-delete 2 " in the last message tells a count from a
// percentage.
INSTANTIATE_TEST_SUITE_P(
    Limits, BatchBrakeTest,
    testing::Values(
        BrakeCase{
            "DefaultHalf", {}, 1, 5, "3 da cancellare, oltre il limite di 2 (--max-delete 50%"},
        BrakeCase{"Off", {"--max-delete", "100%"}, 0, 2, ""},
        BrakeCase{"ShareAbove", {"--max-delete=60%"}, 0, 2, ""},
        BrakeCase{"CountAbove", {"--max-delete", "3"}, 0, 2, ""},
        BrakeCase{
            "CountBelow", {"--max-delete", "2"}, 1, 5, "oltre il limite di 2 (--max-delete 2 "}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Five orphans of six files would be far over the default limit of 3, so status 0 shows that kept
// orphans are left out of the count.
TEST_F(BatchVersionsTest, OrphansTheGuardKeepsDoNotCountAgainstTheLimit) {
  for (const char* name : {"a", "b", "c", "d", "e"}) {
    tree.File(std::string("d/usr/sub/") + name + ".txt", name, kOld);
  }
  tree.File("d/usr/top.txt", "top", kOld);
  ASSERT_EQ(Run({"--batch"}).status, 0);
  // The whole directory went: its five orphans are kept by the guard, none would be deleted.
  std::filesystem::remove_all(tree.Native("d/usr/sub"));
  const auto run = Run({"--batch", "--delete-orphans"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // The five kept orphans and top.txt.
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")).size(), 6u);
}

TEST_F(BatchVersionsTest, ReplacedAndDeletedFilesGoIntoTheRunFolderAndAreCounted) {
  tree.File("d/usr/a.txt", "alpha", kOld);
  tree.File("d/usr/b.txt", "beta", kOld);
  tree.File("d/usr/c.txt", "gamma", kOld);
  ASSERT_EQ(Run({"--batch"}).status, 0);
  tree.File("d/usr/a.txt", "alpha, changed", kNew);
  std::filesystem::remove(tree.Native("d/usr/b.txt"));
  // One orphan of three target files is within the default limit, half of three cut to 1, so no
  // --max-delete is needed.
  const auto run =
      Run({"--batch", "--delete-orphans", "--versions", "7", "--lists", tree.Native("lists")});
  EXPECT_EQ(run.status, 0) << run.errors;
  // Two versions for one deletion: the replaced a.txt is kept as well as the deleted b.txt.
  EXPECT_THAT(run.output, HasSubstr("1 cancellati, 0 lasciati, 2 in versioni"));
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")),
            (std::map<std::string, std::string>{{"a.txt", "alpha, changed"}, {"c.txt", "gamma"}}));
  // The run folder's name is not known beforehand, so it is read from the listing; the size is
  // asserted before runs[0] is used.
  const std::vector<std::string> runs = tree.List("g/Trovasco32-versioni");
  ASSERT_EQ(runs.size(), 1u);
  // The old contents lie under their path from the drive's root, usr included.
  EXPECT_EQ(FilesBelow(tree.Native("g/Trovasco32-versioni/" + runs[0])),
            (std::map<std::string, std::string>{{"usr/a.txt", "alpha"}, {"usr/b.txt", "beta"}}));
  // The list names the places on g the files were taken from, not those in the run folder. Each
  // entry is preceded by CR LF and nothing follows the last one.
  EXPECT_EQ(ListFile("-versioni.txt"), "\r\ng:\\usr\\a.txt\r\ng:\\usr\\b.txt");
}

TEST_F(BatchVersionsTest, TheCommandLineOverridesTheStoredDays) {
  Settings("SrcPath=d:\\usr\\\nTrgDrive=g\nVersioniGiorni=7\n");
  tree.File("d/usr/a.txt", "alpha", kOld);
  ASSERT_EQ(Run({"--batch"}).status, 0);
  tree.File("d/usr/a.txt", "alpha, changed", kNew);
  // Zero days turns versions off for this run, although the settings say 7: a.txt is replaced and
  // no versions folder appears.
  const auto run = Run({"--batch", "--versions", "0"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_THAT(run.output, testing::Not(HasSubstr("in versioni")));
  EXPECT_FALSE(tree.Exists("g/Trovasco32-versioni"));
  // A third content with a later time gives the next run something to replace. That run has no
  // --versions, so the stored 7 days apply again.
  tree.File("d/usr/a.txt", "alpha, changed again", kNew + 10);
  EXPECT_THAT(Run({"--batch"}).output, HasSubstr("0 lasciati, 1 in versioni"));
  EXPECT_TRUE(tree.Exists("g/Trovasco32-versioni"));
}

TEST_F(BatchVersionsTest, BadValuesAreUsageErrors) {
  // The first element spells out its type because the loop cannot deduce one from bare braces. The
  // values cover a non-number, negatives, a share just above 100% and a percent sign with no
  // digits.
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--versions", "x"},
                                                  {"--versions", "-1"},
                                                  {"--max-delete", "101%"},
                                                  {"--max-delete", "-3"},
                                                  {"--max-delete", "%"}}) {
    std::vector<std::string> arguments = {"--batch"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const auto run = Run(arguments);
    // Status 2 marks a usage error, apart from the 1 of a run the brake stopped.
    EXPECT_EQ(run.status, 2) << options[1];
    EXPECT_THAT(run.errors, HasSubstr(options[0])) << options[1];
  }
}

// A run folder of versions long expired.
constexpr char kExpiredRun[] = "g/Trovasco32-versioni/2001-01-01 000000";

// The 3600 files in 60 directories make the purge last long enough for the signal to arrive in the
// middle of it.
TEST_F(BatchVersionsTest, AStopDuringThePurgeEndsTheRunAtOnceAndTheNextRunFinishesIt) {
  tree.File("d/usr/a.txt", "a", kOld);
  for (int dir = 0; dir < 60; ++dir) {
    for (int file = 0; file < 60; ++file) {
      tree.File(std::string(kExpiredRun) + "/d" + std::to_string(dir) + "/f" +
                std::to_string(file));
    }
  }
  // Where a directory's link count includes its subdirectories, the count drops as soon as the
  // purge removes one of the 60.
  struct stat before {};
  ASSERT_EQ(stat(tree.Native(kExpiredRun).c_str(), &before), 0);
  // Started without waiting for its end, so that the test can watch the folder and send the signal
  // meanwhile.
  testsupport::ChildProcess run(TROVASCO_PROGRAM, {"--batch", "--versions", "7"}, Environment());
  // A directory of the run folder gone: the purge is under way.
  for (struct stat now = before; now.st_nlink == before.st_nlink;) {
    // The loop polls without a pause so as to catch the first removal; a stat that fails means the
    // whole folder went before a drop was seen.
    ASSERT_EQ(stat(tree.Native(kExpiredRun).c_str(), &now), 0) << "the purge ended unseen";
  }
  run.Signal(SIGINT);
  const auto signalled = std::chrono::steady_clock::now();
  // 130 is 128 plus 2, the number of SIGINT.
  EXPECT_EQ(run.Wait(), 130) << run.Errors();
  EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(1));
  EXPECT_TRUE(tree.Exists(kExpiredRun)) << "the purge went on after the stop";

  // The half-emptied folder must still be recognised as expired and removed by an ordinary run.
  const auto next = Run({"--batch", "--versions", "7"});
  EXPECT_EQ(next.status, 0) << next.errors;
  EXPECT_FALSE(tree.Exists(kExpiredRun));
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "a");
}

TEST_F(BatchVersionsTest, ARunFolderThePurgeCannotRemoveIsAnErrorOfTheRun) {
  tree.File("d/usr/a.txt", "a", kOld);
  tree.File(std::string(kExpiredRun) + "/usr/old.txt", "old");
  const std::string mounted = tree.Native(std::string(kExpiredRun) + "/usr/mnt");
  tree.Dir(std::string(kExpiredRun) + "/usr/mnt");
  // A mount point cannot be removed while in use, which gives the purge an obstacle that holds
  // even for root.
  if (mount("none", mounted.c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "a file system cannot be mounted here (not root?)";
  }
  const auto run = Run({"--batch", "--versions", "7"});
  // Unmounted before the checks, so that the temporary tree can be removed afterwards whatever
  // they find.
  umount(mounted.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("versioni scadute non rimosse: g:\\Trovasco32-versioni\\"
                                    "2001-01-01 000000\\ (un altro file system vi è montato)"));
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "a");  // the pass went on
  // The purge still removes what it can reach: only the way to the mount point stays.
  EXPECT_FALSE(tree.Exists(std::string(kExpiredRun) + "/usr/old.txt"));
}

}  // namespace
