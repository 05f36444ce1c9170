// The update pass with several copies in flight: the window receives every row's actions exactly
// as it does when the copies are made one after another, however the copies finish; the copied
// targets equal their sources. Drive d is "src"; drive g is a target directory of the test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;

class CopiesInFlightTest : public testsupport::JobFixture {
 protected:
  // A fresh target directory as every pass below finds it: one row current, one older and
  // read-only, the others missing (one with its directory).
  void TargetAt(const std::string& directory, int copiesInFlight) {
    tree.File(directory + "/usr/b.txt", "b", kNew);
    tree.File(directory + "/usr/r.txt", "old r", kOld);
    tree.SetReadOnly(directory + "/usr/r.txt");
    drives = tree.Drives({{'d', "src"}, {'g', directory}});
    CopiesInFlightOntoTarget(copiesInFlight);
  }

  // Runs the pass over rows, with the option, to its end; the window actions that it took.
  Rows Pass(const Rows& rows, engine::CopyMadeHook copyMade = {}) {
    window.listBoxSRC.SetRows(rows);
    const std::size_t from = window.log.Entries().size();
    host.Start(std::make_unique<engine::TTrovasco>(
        window.listBoxSRC, window.listBoxCopiati, window.listBoxError, "g", true,
        window.labelContaCopiati, controls.frame, engine::VersionsRun{}, std::move(copyMade)));
    RunJobs();
    return WindowActionsSince(from);
  }
};

TEST_F(CopiesInFlightTest, CopiesFinishingOutOfOrderReachTheWindowInTheSourceListsOrder) {
  const Rows rows = {"d:\\usr\\a.txt",    "d:\\usr\\b.txt", "d:\\usr\\c.txt", "d:\\usr\\gone.txt",
                     "d:\\usr\\n\\d.txt", "d:\\usr\\r.txt", "d:\\usr\\s.txt", "d:\\usr\\t.txt"};
  for (const char* name : {"a", "c", "n/d", "r", "s", "t"}) {
    tree.File(std::string("src/usr/") + name + ".txt", name, kNew);
  }
  tree.File("src/usr/b.txt", "b", kNew);

  TargetAt("one", 1);
  const Rows oneAtATime = Pass(rows);
  ASSERT_EQ(window.listBoxCopiati.Rows(),
            (Rows{"g:\\usr\\a.txt", "g:\\usr\\c.txt", "g:\\usr\\n\\d.txt", "g:\\usr\\s.txt",
                  "g:\\usr\\t.txt"}));

  // The first copy is held back until a later one has been made.
  std::mutex mutex;
  std::condition_variable changed;
  Rows made;
  bool heldBack = false;
  const auto copyMade = [&](std::string_view source) {
    std::unique_lock lock(mutex);
    if (source == "d:\\usr\\a.txt") {
      heldBack = changed.wait_for(lock, std::chrono::seconds(20), [&] {
        return std::find(made.begin(), made.end(), "d:\\usr\\c.txt") != made.end();
      });
    }
    made.emplace_back(source);
    changed.notify_all();
  };
  TargetAt("several", 2);
  const Rows inFlight = Pass(rows, copyMade);

  EXPECT_TRUE(heldBack) << "the later copy was not made while the first was held back";
  EXPECT_EQ(made.size(), 5u);
  EXPECT_EQ(inFlight, oneAtATime);
  EXPECT_EQ(window.listBoxError.Rows(), (Rows{"d:\\usr\\gone.txt", "d:\\usr\\r.txt"}));
  for (const char* name : {"a", "c", "n/d", "s", "t"}) {
    EXPECT_EQ(tree.Read(std::string("several/usr/") + name + ".txt"), name) << name;
  }
  EXPECT_EQ(tree.Read("several/usr/r.txt"), "old r");
}

// A copy held up holds up no row behind it: while the pass waits for it, it goes on taking rows
// ahead, and the rows of later directories are copied meanwhile; the window still receives the
// rows in their order.
TEST_F(CopiesInFlightTest, ACopyHeldUpHoldsUpNoCopyOfALaterDirectory) {
  constexpr int kRowsBefore = 40;
  Rows rows;
  for (int row = 0; row < kRowsBefore; ++row) {
    const std::string name = "f" + std::to_string(row);
    tree.File("src/usr/a/" + name + ".txt", name, kNew);
    rows.push_back("d:\\usr\\a\\" + name + ".txt");
  }
  tree.File("src/usr/z/last.txt", "last", kNew);
  rows.emplace_back("d:\\usr\\z\\last.txt");

  TargetAt("one", 1);
  const Rows oneAtATime = Pass(rows);

  std::mutex mutex;
  std::condition_variable changed;
  bool lastMade = false;
  bool heldBack = false;
  const auto copyMade = [&](std::string_view source) {
    std::unique_lock lock(mutex);
    if (source == rows.front()) {
      heldBack = changed.wait_for(lock, std::chrono::seconds(20), [&] { return lastMade; });
    }
    if (source == rows.back()) lastMade = true;
    changed.notify_all();
  };
  TargetAt("several", 2);
  const Rows inFlight = Pass(rows, copyMade);

  EXPECT_TRUE(heldBack) << "the last directory's copy waited for the first copy";
  EXPECT_EQ(inFlight, oneAtATime);
  EXPECT_EQ(window.listBoxCopiati.Count(), kRowsBefore + 1);
  EXPECT_EQ(tree.Read("several/usr/z/last.txt"), "last");
  EXPECT_EQ(tree.Read("several/usr/a/f0.txt"), "f0");
}

}  // namespace
