// A job's looks at the files its rows name, shared between the job's thread and the looks'
// thread: whichever of the two is ahead, every row gets the look at its own file, in order.
#include "engine/update/row_looks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/rows/row_list.h"
#include "support/temp_tree.h"

namespace {

using engine::RowLook;
using engine::RowLooks;
using engine::RowSnapshot;
using platform::Presence;

// Rows over many blocks of looks, naming files on g:, each looked at together with its
// counterpart on d:. Every third counterpart is missing, one in five of the files on g: stands,
// the files that stand carry their row number in their time stamp (so a look handed to the
// wrong row shows), and every seventh row names no counterpart at all.
class RowLooksTest : public ::testing::Test {
 protected:
  static constexpr int kRows = 1500;
  static constexpr std::time_t kFirstTime = 1700000000;

  void SetUp() override {
    engine::RowList list(engine::RowList::Order::AsAdded);
    for (int row = 0; row < kRows; ++row) {
      const std::string name =
          "f" + std::to_string(row).insert(0, 6 - std::to_string(row).size(), '0');
      if (row % 3 != 2) tree_.File("src/usr/" + name, "x", kFirstTime + 2 * row);
      if (row % 5 == 0) tree_.File("dst/usr/" + name, "x", kFirstTime + 4 * row);
      list.Add("g:\\usr\\" + name);
    }
    rows_ = RowSnapshot(list);
    drives_ = tree_.Drives({{'d', "src"}, {'g', "dst"}});
    walk_.emplace(drives_);
  }

  static Presence ExpectedCounterpart(int row) {
    if (row % 7 == 0) return Presence::Unknown;
    return row % 3 != 2 ? Presence::Found : Presence::Absent;
  }

  // Each look must be what a look at that path alone finds.
  void ExpectLook(const RowLook& look, Presence expected, const std::string& path) {
    ASSERT_EQ(look.presence, expected) << path;
    if (expected != Presence::Found) return;
    const RowLook alone = engine::LookAtPath(*walk_, path, entry_);
    ASSERT_EQ(look.time, alone.time) << path;
    ASSERT_EQ(look.attributes, alone.attributes) << path;
  }

  void ExpectEveryLook(const std::function<void(int)>& betweenRows, int threads = 1,
                       engine::ListedLooks listed = {}) {
    RowLooks looks(drives_, rows_,
                   {[](std::string_view row, std::string& room) {
                      const int number = std::stoi(std::string(row.substr(row.size() - 6)));
                      room = number % 7 == 0 ? std::string() : "d" + std::string(row.substr(1));
                      return std::string_view(room);
                    },
                    [](std::string_view row, std::string&) { return row; }},
                   handles_, threads, listed);
    for (int row = 0; row < kRows; ++row) {
      const RowLook* found = looks.At(row);
      const std::string target(rows_.Row(row));
      ExpectLook(found[0], ExpectedCounterpart(row), "d" + target.substr(1));
      ExpectLook(found[1], row % 5 == 0 ? Presence::Found : Presence::Absent, target);
      betweenRows(row);
    }
  }

  testsupport::TempTree tree_;
  platform::DriveTable drives_;
  RowSnapshot rows_;
  std::optional<platform::PathWalk> walk_;
  platform::FileEntry entry_;
  platform::HandleBudget handles_;
};

// A look tells a file's whole size, beyond what 32 bits hold too; the hook hears of each row's
// looks once they are done.
TEST_F(RowLooksTest, ALookTellsTheWholeSizeAndTheHookHearsOfEveryRow) {
  constexpr std::uint64_t kSize = (std::uint64_t{5} << 30) + 3;
  tree_.File("src/huge.bin");
  std::filesystem::resize_file(tree_.Native("src/huge.bin"), kSize);
  EXPECT_EQ(engine::LookAtPath(*walk_, "d:\\huge.bin", entry_).size, kSize);
  std::atomic<int> heard = 0;
  std::atomic<std::uint64_t> sizes = 0;
  {
    RowLooks looks(drives_, rows_, {[](std::string_view row, std::string& room) {
                     room = "d" + std::string(row.substr(1));
                     return std::string_view(room);
                   }},
                   handles_, 2, {}, [&](const RowLook* look) {
                     ++heard;
                     sizes += look[0].size;
                   });
    for (int row = 0; row < kRows; ++row) looks.At(row);
  }
  EXPECT_EQ(heard, kRows);
  EXPECT_EQ(sizes,
            static_cast<std::uint64_t>(kRows - kRows / 3));  // one byte each, a third missing
}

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

TEST_F(RowLooksTest, LooksOnSeveralThreadsAndFromListingsAreEachRowsOwnLook) {
  // Several threads ahead of one copy at a time, each file looked at.
  ExpectEveryLook([](int) {}, 4);
  // The files on g: that are missing are told by their directory's listing, the others looked at.
  engine::ListedAbsence absence;
  ExpectEveryLook([](int) {}, 4, engine::ListedLooks{.path = 1, .absence = &absence});
}

// Ahead of one copy at a time the looks stop at a short ring whatever their threads; ahead of
// copies in flight they reach the rows of the next directories.
TEST_F(RowLooksTest, LooksRunAheadOfAJobThatReadsNothingAsFarAsTheirRing) {
  engine::ListedAbsence absence;
  const struct {
    int threads;
    engine::ListedLooks listed;
    int ahead;  // the rows looked at before the job reads any
  } cases[] = {
      {1, {}, 1024},  // 16 blocks of 64 rows
      {4, {}, 1024},
      {4, {.path = 0, .absence = &absence}, kRows},  // a ring of 4,096 rows
  };
  for (const auto& each : cases) {
    std::atomic<int> heard = 0;
    RowLooks looks(drives_, rows_, {[](std::string_view row, std::string&) { return row; }},
                   handles_, each.threads, each.listed, [&](const RowLook*) { ++heard; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (heard < each.ahead && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Time enough for a look past the ring to show.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(heard, each.ahead) << each.threads << " threads";
    for (int row = 0; row < kRows; ++row) looks.At(row);
    EXPECT_EQ(heard, kRows) << each.threads << " threads";
  }
}

TEST_F(RowLooksTest, AStoppedJobLeavesNoThreadBehind) {
  for (int stopAt : {0, 1, 700}) {
    RowLooks looks(drives_, rows_, {[](std::string_view row, std::string&) { return row; }},
                   handles_);
    for (int row = 0; row < stopAt; ++row) {
      ASSERT_EQ(looks.At(row)->presence, row % 5 == 0 ? Presence::Found : Presence::Absent);
    }
  }  // each destructor must return: the thread stops whether it waits for room or not
}

}  // namespace
