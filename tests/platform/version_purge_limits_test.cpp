// The purge of old versions within the system's limits: a run folder of any depth goes under a
// small open-file limit; what stays for a failure (a file system mounted in it) is told, never
// left in silence.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "support/lowered_open_file_limit.h"
#include "support/temp_tree.h"

namespace {

// A fixed present, handed to the purge, keeps the ages independent of the machine's clock.
constexpr std::time_t kNow = 1'600'000'000;
constexpr std::time_t kDay = 24 * 60 * 60;
const std::string kVersions = "dst/Trovasco32-versioni/";

class VersionPurgeLimitsTest : public testing::Test {
 protected:
  testsupport::TempTree tree;
  // Built from tree, so it must stay declared after it: members are initialised in the order of
  // declaration.
  platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  const std::string expired = platform::RunFolderName(kNow - 10 * kDay);
};

// With 300 levels against 64 open files, a walk that held one directory open per level would run
// out on the way down. The names add up to 2590 characters below the run folder, which leaves room
// under Linux's path limit of 4096.
TEST_F(VersionPurgeLimitsTest, ARunFolderThreeHundredLevelsDeepGoesWholeUnderALowOpenFileLimit) {
  std::string deep = kVersions + expired;
  for (int level = 0; level < 300; ++level) {
    deep += "/level" + std::to_string(level);
    if (level % 50 == 0) tree.File(deep + "/file.txt", "old");
  }
  tree.File(deep + "/bottom.txt", "old");
  tree.File(kVersions + "kept/a.txt", "kept");
  platform::PurgeOutcome outcome;
  {
    // The limit covers the purge alone; the tree is built before it.
    const testsupport::LoweredOpenFileLimit limit(64);
    outcome = platform::PurgeVersions(drives, 'g', 7, kNow);
  }
  EXPECT_EQ(outcome.removed, 1);
  // The message is evaluated only on failure, when the list has a first element.
  EXPECT_TRUE(outcome.left.empty()) << outcome.left.front().reason;
  EXPECT_EQ(tree.List("dst/Trovasco32-versioni"), std::vector<std::string>{"kept"});
}

TEST_F(VersionPurgeLimitsTest, ARunFolderThatCannotGoWholeIsToldWithItsReason) {
  const std::string mounted = kVersions + expired + "/usr/mnt";
  tree.Dir(mounted);
  tree.File(kVersions + expired + "/usr/a.txt", "old");
  const std::string other = platform::RunFolderName(kNow - 11 * kDay);
  tree.File(kVersions + other + "/b.txt", "old");
  if (mount("none", tree.Native(mounted).c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "a file system cannot be mounted here (not root?)";
  }
  // Written after the mount, so the file lies on the mounted file system and not in the folder it
  // covers.
  tree.File(mounted + "/theirs.txt", "not ours");
  const platform::PurgeOutcome outcome = platform::PurgeVersions(drives, 'g', 7, kNow);
  EXPECT_EQ(tree.Read(mounted + "/theirs.txt"), "not ours");
  // The file had to be read first, as a tmpfs loses its content here. Unmounting comes before the
  // ASSERT below, which would leave the test early with the mount still in the tree.
  umount(tree.Native(mounted).c_str());

  EXPECT_EQ(outcome.removed, 1);  // the other run folder went all the same
  ASSERT_EQ(outcome.left.size(), 1u);
  EXPECT_EQ(outcome.left[0].folder, "g:\\Trovasco32-versioni\\" + expired + "\\");
  EXPECT_EQ(outcome.left[0].reason, "un altro file system vi è montato");
  EXPECT_EQ(platform::PurgeFailureText(outcome.left[0]),
            "versioni scadute non rimosse: g:\\Trovasco32-versioni\\" + expired +
                "\\ (un altro file system vi è montato)");
  // A run folder told as left may still have lost files: the purge goes on past the mount.
  EXPECT_FALSE(tree.Exists(kVersions + expired + "/usr/a.txt"));  // what could go went
  EXPECT_FALSE(tree.Exists(kVersions + other));
}

}  // namespace
