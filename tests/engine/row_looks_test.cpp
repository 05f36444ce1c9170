// A job's looks at the files its rows name, shared between the job's thread and the looks'
// thread: whichever of the two is ahead, every row gets the look at its own file, in order.
#include "engine/row_looks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/row_list.h"
#include "support/temp_tree.h"

namespace {

using engine::RowLook;
using engine::RowLooks;
using engine::RowSnapshot;
using platform::Presence;

// Rows over many blocks of looks, naming files on g: whose counterparts on d: are looked at:
// every third file is missing, the files that stand carry their row number in their time stamp
// (so a look handed to the wrong row shows), and every seventh row names no path at all.
class RowLooksTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 1500;
  static constexpr std::time_t kFirstTime = 1700000000;

  void SetUp() override {
    engine::RowList list(engine::RowList::Order::AsAdded);
    for (int row = 0; row < kRows; ++row) {
      const std::string name = "f" + std::to_string(100000 + row);
      if (row % 3 != 2) tree_.File("src/usr/" + name, "x", kFirstTime + 2 * row);
      list.Add("g:\\usr\\" + name);
    }
    rows_ = RowSnapshot(list);
    drives_ = tree_.Drives({{'d', "src"}, {'g', "dst"}});
  }

  static Presence Expected(int row) {
    if (row % 7 == 0) return Presence::Unknown;
    return row % 3 != 2 ? Presence::Found : Presence::Absent;
  }

  void ExpectEveryLook(const std::function<void(int)>& betweenRows) {
    RowLooks looks(drives_, rows_, [](std::string_view row, std::string& room) {
      const int number = std::stoi(std::string(row.substr(row.size() - 6))) - 100000;
      room = number % 7 == 0 ? std::string() : "d" + std::string(row.substr(1));
      return std::string_view(room);
    });
    platform::PathWalk walk(drives_);
    platform::FileEntry entry;
    for (int row = 0; row < kRows; ++row) {
      const RowLook look = looks.At(row);
      ASSERT_EQ(look.presence, Expected(row)) << "row " << row;
      if (look.presence == Presence::Found) {
        const std::string source = "d" + std::string(rows_.Row(row).substr(1));
        const RowLook alone = engine::LookAtPath(walk, source, entry);
        ASSERT_EQ(look.time, alone.time) << "row " << row;
        ASSERT_EQ(look.attributes, alone.attributes) << "row " << row;
      }
      betweenRows(row);
    }
  }

  testsupport::TempTree tree_;
  platform::DriveTable drives_;
  RowSnapshot rows_;
};

TEST_F(RowLooksTest, ARowLookedAtAheadIsThatRowsLook) {
  // A slow job: the looks' thread runs ahead as far as it may and waits for room.
  ExpectEveryLook([](int row) {
    if (row % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  });
}

TEST_F(RowLooksTest, AJobThatCatchesUpLooksForItself) {
  // A job with nothing else to do takes blocks for itself and meets the thread's blocks between.
  ExpectEveryLook([](int) {});
}

TEST_F(RowLooksTest, AStoppedJobLeavesNoThreadBehind) {
  for (int stopAt : {0, 1, 700}) {
    RowLooks looks(drives_, rows_, [](std::string_view row, std::string&) { return row; });
    for (int row = 0; row < stopAt; ++row) ASSERT_EQ(looks.At(row).presence, Presence::Absent);
  }  // each destructor must return: the thread stops whether it waits for room or not
}

}  // namespace
