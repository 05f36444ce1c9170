// What a walk holds open against its budget of handles: with room, the levels above the one it
// stands in, so that a neighbouring directory opens only what differs; with none to spare, only
// the drive's root and the level it stands in, so that the many walks of one job (the look-ahead's
// threads, the copies in flight) together fit the process's descriptors. POSIX only (the process's
// own descriptors are counted).
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/system/handle_budget.h"
#include "platform/walking/path_walk.h"
#include "support/temp_tree.h"

namespace {

constexpr int kDepth = 12;

// The descriptors of this process that stand for dir or a directory below it.
std::size_t OpenBelow(const std::string& dir) {
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code unread;
    const std::string target = std::filesystem::read_symlink(entry.path(), unread).string();
    if (!unread && (target == dir || target.rfind(dir + "/", 0) == 0)) ++count;
  }
  return count;
}

struct BudgetCase {
  const char* name;
  std::size_t budget;
  std::size_t mostHeld;  // descriptors under the drive's root, the root's own included
};

TEST(PathWalkBudget, AWalkShortOfHandlesHoldsItsRootAndTheLevelItStandsIn) {
  const BudgetCase cases[] = {{"room for every level", 1024, kDepth + 1},
                              {"no handle to spare", 0, 2}};
  testsupport::TempTree tree;
  std::string relative = "d";
  std::string dir = "d:\\";
  for (int level = 0; level < kDepth; ++level) {
    relative += "/l";
    dir += "l\\";
  }
  tree.Dir(relative);
  const platform::DriveTable drives = tree.Drives({{'d', "d"}});
  for (const BudgetCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::HandleBudget budget(c.budget);
    platform::PathWalk walk(drives, &budget);
    // Down the chain in one reach, then level by level as sorted rows go.
    platform::Presence why = platform::Presence::Unknown;
    ASSERT_NE(walk.Directory(dir, why), nullptr);
    EXPECT_EQ(OpenBelow(tree.Native("d")), c.mostHeld);
    walk.GiveBackLevels();
    std::string down = "d:\\";
    for (int level = 0; level < kDepth; ++level) {
      down += "l\\";
      ASSERT_NE(walk.Directory(down, why), nullptr) << down;
      EXPECT_LE(OpenBelow(tree.Native("d")), c.mostHeld) << down;
    }
    EXPECT_EQ(OpenBelow(tree.Native("d")), c.mostHeld);
  }
}

}  // namespace
