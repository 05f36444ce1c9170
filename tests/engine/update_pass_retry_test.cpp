// The update pass keeps the directories it reaches open from row to row; a directory removed
// under it meanwhile makes a row fail only if the row also fails from the drives' roots.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Trovasco.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kNew = 1600003600;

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

// The pass makes g:\usr\new for the first row and keeps it open; the directory is then removed
// (the first copy with it) before the second row. The second row goes once more from the roots,
// makes the directory again and is copied; the third follows it there.
TEST_F(UpdatePassRetryTest, ARowInADirectoryRemovedMeanwhileIsCopiedFromTheRoots) {
  tree.Dir("dst/usr");
  const Rows rows = {"d:\\usr\\new\\a.txt", "d:\\usr\\new\\b.txt", "d:\\usr\\new\\c.txt"};
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    tree.File(std::string("src/usr/new/") + name, name, kNew);
  }
  const std::string made = tree.Native("dst/usr/new");
  std::atomic<bool> removed = false;
  std::atomic<bool> refused = false;
  HookedHost hooked([&] {
    if (!removed && !refused && std::filesystem::exists(made + "/a.txt")) {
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
  EXPECT_EQ(window.listBoxError.Rows(), Rows{});
  EXPECT_EQ(window.listBoxCopiati.Rows(),
            (Rows{"g:\\usr\\new\\a.txt", "g:\\usr\\new\\b.txt", "g:\\usr\\new\\c.txt"}));
  EXPECT_FALSE(tree.Exists("dst/usr/new/a.txt"));
  EXPECT_EQ(tree.Read("dst/usr/new/b.txt"), "b.txt");
  EXPECT_EQ(tree.Read("dst/usr/new/c.txt"), "c.txt");
}

// A file that appears meanwhile in a directory the pass made is not replaced blindly: the row
// goes once more from the roots, finds it, and compares stamps as for any existing target.
TEST_F(UpdatePassRetryTest, AFileThatAppearsInAMadeDirectoryIsComparedAfterAll) {
  tree.Dir("dst/usr");
  const Rows rows = {"d:\\usr\\new\\a.txt", "d:\\usr\\new\\b.txt"};
  for (const char* name : {"a.txt", "b.txt"}) {
    tree.File(std::string("src/usr/new/") + name, name, kNew);
  }
  const std::string made = tree.Native("dst/usr/new");
  std::atomic<bool> planted = false;
  HookedHost hooked([&] {
    if (!planted && std::filesystem::exists(made + "/a.txt")) {
      planted = true;
      tree.File("dst/usr/new/b.txt", "newer, someone else's", kNew + 60);
    }
  });
  window.listBoxSRC.SetRows(rows);
  RunPass(hooked);

  EXPECT_TRUE(planted);
  EXPECT_EQ(window.listBoxError.Rows(), Rows{});
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\new\\a.txt"});
  EXPECT_EQ(tree.Read("dst/usr/new/b.txt"), "newer, someone else's");
}

}  // namespace
