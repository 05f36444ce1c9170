// The update pass keeps the directories it reaches open from row to row; a directory removed
// under it meanwhile makes a row fail only if the row also fails from the drives' roots.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kNew = 1600003600;

// Whether this process holds a file without a name open in the directory dir: a new copy that
// takes its name once synced.
bool HoldsUnnamedFileIn(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unread;
    const std::string target = std::filesystem::read_symlink(entry.path(), unread).string();
    if (!unread && target.rfind(dir + "/#", 0) == 0) return true;
  }
  return false;
}

// A host with a hook that runs on the job's thread each time the job asks whether the program is
// closing: between any two rows.
class HookedHost final : public engine::LoopFreeJobHost {
 public:
  explicit HookedHost(std::function<void()> hook) : hook_(std::move(hook)) {}
  bool Closing() const override {
    hook_();
    return LoopFreeJobHost::Closing();
  }

 private:
  std::function<void()> hook_;
};

class UpdatePassRetryTest : public testsupport::JobFixture {
 public:
  // Runs the update pass onto g through hooked, to its end.
  void RunPass(HookedHost& hooked) {
    engine::ConfrontaClick(window.Controls(drives, hooked), "g", false);
    hooked.RunUntilJobsEnd();
  }
};

// The pass makes g:\usr\new for the first row and keeps it open; once the first copy is made, the
// directory is removed (with that copy, or while the copy waits for the run's sync to take its
// name) before the second row. The second row goes once more from the roots, makes the directory
// again and is copied; the third follows it there. A first copy still waiting for its name cannot
// take it in the removed directory: it moves to the error list.
TEST_F(UpdatePassRetryTest, ARowInADirectoryRemovedMeanwhileIsCopiedFromTheRoots) {
  tree.Dir("dst/usr");
  const Rows rows = {"d:\\usr\\new\\a.txt", "d:\\usr\\new\\b.txt", "d:\\usr\\new\\c.txt"};
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    tree.File(std::string("src/usr/new/") + name, name, kNew);
  }
  const std::string made = tree.Native("dst/usr/new");
  std::atomic<bool> removed = false;
  std::atomic<bool> refused = false;
  std::atomic<bool> waitedForItsName = false;
  HookedHost hooked([&] {
    if (removed || refused) return;
    waitedForItsName = HoldsUnnamedFileIn(made);
    if (waitedForItsName || std::filesystem::exists(made + "/a.txt")) {
      std::error_code error;
      std::filesystem::remove_all(made, error);
      (error ? refused : removed) = true;
    }
  });
  window.listBoxSRC.SetRows(rows);
  RunPass(hooked);

  // Windows refuses to remove a directory that the pass's walk holds: nothing to retry there.
  if (refused) GTEST_SKIP() << "this system keeps the directories the pass holds";
  EXPECT_TRUE(removed);
  const Rows later = {"g:\\usr\\new\\b.txt", "g:\\usr\\new\\c.txt"};
  if (waitedForItsName) {
    EXPECT_EQ(window.listBoxError.Rows(), Rows{"d:\\usr\\new\\a.txt"});
    EXPECT_EQ(window.listBoxCopiati.Rows(), later);
  } else {
    EXPECT_EQ(window.listBoxError.Rows(), Rows{});
    EXPECT_EQ(window.listBoxCopiati.Rows(), (Rows{"g:\\usr\\new\\a.txt", later[0], later[1]}));
  }
  EXPECT_FALSE(tree.Exists("dst/usr/new/a.txt"));
  EXPECT_EQ(tree.Read("dst/usr/new/b.txt"), "b.txt");
  EXPECT_EQ(tree.Read("dst/usr/new/c.txt"), "c.txt");
}

// A file that appears meanwhile in a directory the pass made is never replaced. A copy named at
// once fails on it, and the row goes once more from the roots, finds the file and compares stamps
// as for any existing target; a new copy that takes its name once synced fails then, and moves to
// the error list.
TEST_F(UpdatePassRetryTest, AFileThatAppearsInAMadeDirectoryIsNeverReplaced) {
  tree.Dir("dst/usr");
  const Rows rows = {"d:\\usr\\new\\a.txt", "d:\\usr\\new\\b.txt"};
  for (const char* name : {"a.txt", "b.txt"}) {
    tree.File(std::string("src/usr/new/") + name, name, kNew);
  }
  const std::string made = tree.Native("dst/usr/new");
  std::atomic<bool> planted = false;
  std::atomic<bool> waitedForItsName = false;
  HookedHost hooked([&] {
    if (planted) return;
    waitedForItsName = HoldsUnnamedFileIn(made);
    if (waitedForItsName || std::filesystem::exists(made + "/a.txt")) {
      planted = true;
      tree.File("dst/usr/new/b.txt", "newer, someone else's", kNew + 60);
    }
  });
  window.listBoxSRC.SetRows(rows);
  RunPass(hooked);

  EXPECT_TRUE(planted);
  EXPECT_EQ(window.listBoxError.Rows(), waitedForItsName ? Rows{"d:\\usr\\new\\b.txt"} : Rows{});
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\new\\a.txt"});
  EXPECT_EQ(tree.Read("dst/usr/new/a.txt"), "a.txt");
  EXPECT_EQ(tree.Read("dst/usr/new/b.txt"), "newer, someone else's");
}

}  // namespace
