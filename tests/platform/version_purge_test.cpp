// The purge of old versions on a real tree: a stop at any entry leaves the rest named as its
// run, for the next purge to finish.
#include "platform/versions/version_purge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/versions/version_names.h"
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

}  // namespace
