// The purge of old versions on a real tree: a stop at any entry leaves the rest named as its
// run, for the next purge to finish; a run folder of any depth goes within a small open-file
// limit; what stays for a failure is told, never left in silence.
#include "platform/versions/version_purge.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "platform/versions/version_names.h"
#include "support/lowered_open_file_limit.h"
#include "support/temp_tree.h"

namespace {

constexpr std::time_t kNow = 1'600'000'000;
constexpr std::time_t kDay = 24 * 60 * 60;
const std::string kVersions = "dst/Trovasco32-versioni/";

class VersionPurgeTest : public testing::Test {
 protected:
  testsupport::TempTree tree;
  platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  const std::string expired = platform::RunFolderName(kNow - 10 * kDay);
};

TEST_F(VersionPurgeTest, AStopAtAnyEntryLeavesTheRestForTheNextPurge) {
  // Three directories of four files: 16 entries to remove, and the run folder itself.
  for (const char* dir : {"usr/a", "usr/b", "usr/b/c"}) {
    for (const char* file : {"1", "2", "3", "4"}) {
      tree.File(kVersions + expired + "/" + dir + "/" + file, "old");
    }
  }
  for (const int stopAt : {1, 2, 7, 16}) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    const platform::PurgeOutcome stopped =
        platform::PurgeVersions(drives, 'g', 7, kNow, nullptr, [&] { return ++asked >= stopAt; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(stopped.removed, 0);
    EXPECT_TRUE(stopped.left.empty());  // a stop is no failure
    EXPECT_EQ(asked, stopAt);           // asked no more once it said stop
    EXPECT_TRUE(tree.Exists(kVersions + expired)) << "a stopped purge removed the run folder";

    const platform::PurgeOutcome finished = platform::PurgeVersions(drives, 'g', 7, kNow);
    EXPECT_EQ(finished.removed, 1);
    EXPECT_FALSE(finished.stopped);
    EXPECT_TRUE(tree.List("dst/Trovasco32-versioni").empty());
    for (const char* dir : {"usr/a", "usr/b", "usr/b/c"}) {
      for (const char* file : {"1", "2", "3", "4"}) {
        tree.File(kVersions + expired + "/" + dir + "/" + file, "old");
      }
    }
  }
}

TEST_F(VersionPurgeTest, ARunFolderThreeHundredLevelsDeepGoesWholeUnderALowOpenFileLimit) {
  std::string deep = kVersions + expired;
  for (int level = 0; level < 300; ++level) {
    deep += "/level" + std::to_string(level);
    if (level % 50 == 0) tree.File(deep + "/file.txt", "old");
  }
  tree.File(deep + "/bottom.txt", "old");
  tree.File(kVersions + "kept/a.txt", "kept");
  platform::PurgeOutcome outcome;
  {
    const testsupport::LoweredOpenFileLimit limit(64);
    outcome = platform::PurgeVersions(drives, 'g', 7, kNow);
  }
  EXPECT_EQ(outcome.removed, 1);
  EXPECT_TRUE(outcome.left.empty()) << outcome.left.front().reason;
  EXPECT_EQ(tree.List("dst/Trovasco32-versioni"), std::vector<std::string>{"kept"});
}

TEST_F(VersionPurgeTest, ARunFolderThatCannotGoWholeIsToldWithItsReason) {
  const std::string mounted = kVersions + expired + "/usr/mnt";
  tree.Dir(mounted);
  tree.File(kVersions + expired + "/usr/a.txt", "old");
  const std::string other = platform::RunFolderName(kNow - 11 * kDay);
  tree.File(kVersions + other + "/b.txt", "old");
  if (mount("none", tree.Native(mounted).c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "a file system cannot be mounted here (not root?)";
  }
  tree.File(mounted + "/theirs.txt", "not ours");
  const platform::PurgeOutcome outcome = platform::PurgeVersions(drives, 'g', 7, kNow);
  EXPECT_EQ(tree.Read(mounted + "/theirs.txt"), "not ours");
  umount(tree.Native(mounted).c_str());

  EXPECT_EQ(outcome.removed, 1);  // the other run folder went all the same
  ASSERT_EQ(outcome.left.size(), 1u);
  EXPECT_EQ(outcome.left[0].folder, "g:\\Trovasco32-versioni\\" + expired + "\\");
  EXPECT_EQ(outcome.left[0].reason, "un altro file system vi è montato");
  EXPECT_EQ(platform::PurgeFailureText(outcome.left[0]),
            "versioni scadute non rimosse: g:\\Trovasco32-versioni\\" + expired +
                "\\ (un altro file system vi è montato)");
  EXPECT_FALSE(tree.Exists(kVersions + expired + "/usr/a.txt"));  // what could go went
  EXPECT_FALSE(tree.Exists(kVersions + other));
}

}  // namespace
