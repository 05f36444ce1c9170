// The update pass's looks at its sources, shared between the pass's thread and the looks'
// thread: whichever of the two is ahead, every row gets the look at its own file, in order.
#include "engine/source_looks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/row_list.h"
#include "support/temp_tree.h"

namespace {

using engine::RowSnapshot;
using engine::SourceLook;
using engine::SourceLooks;

// Rows over many blocks of looks: every third file is missing, and the files that stand carry
// their row number in their time stamp, so a look handed to the wrong row shows.
class SourceLooksTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 1500;
  static constexpr std::time_t kFirstTime = 1700000000;

  void SetUp() override {
    engine::RowList list(engine::RowList::Order::AsAdded);
    for (int row = 0; row < kRows; ++row) {
      const std::string name = "f" + std::to_string(100000 + row);
      if (row % 3 != 2) tree_.File("src/usr/" + name, "x", kFirstTime + 2 * row);
      list.Add("d:\\usr\\" + name);
    }
    rows_ = RowSnapshot(list);
    drives_ = tree_.Drives({{'d', "src"}});
    platform::PathWalk walk(drives_);
    platform::FileEntry entry;
    for (int row = 0; row < kRows; ++row) {
      expected_.push_back(engine::LookAtSource(walk, rows_.Row(row), entry));
    }
  }

  void ExpectEveryLook(const std::function<void(int)>& betweenRows) {
    SourceLooks looks(drives_, rows_);
    for (int row = 0; row < kRows; ++row) {
      const SourceLook look = looks.At(row);
      ASSERT_EQ(look.found, row % 3 != 2) << "row " << row;
      ASSERT_EQ(look.found, expected_[row].found) << "row " << row;
      if (look.found) {
        ASSERT_EQ(look.time, expected_[row].time) << "row " << row;
        ASSERT_EQ(look.attributes, expected_[row].attributes) << "row " << row;
      }
      betweenRows(row);
    }
  }

  testsupport::TempTree tree_;
  platform::DriveTable drives_;
  RowSnapshot rows_;
  std::vector<SourceLook> expected_;
};

TEST_F(SourceLooksTest, ARowLookedAtAheadIsThatRowsLook) {
  // A slow pass: the looks' thread runs ahead as far as it may and waits for room.
  ExpectEveryLook([](int row) {
    if (row % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
}

TEST_F(SourceLooksTest, APassThatCatchesUpLooksForItself) {
  // A pass with nothing else to do takes blocks for itself and meets the thread's blocks between.
  ExpectEveryLook([](int) {});
}

TEST_F(SourceLooksTest, AStoppedPassLeavesNoThreadBehind) {
  for (int stopAt : {0, 1, 700}) {
    SourceLooks looks(drives_, rows_);
    for (int row = 0; row < stopAt; ++row) ASSERT_EQ(looks.At(row).found, row % 3 != 2);
  }  // each destructor must return: the thread stops whether it waits for room or not
}

}  // namespace
