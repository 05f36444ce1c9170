// The beat of a job's progress: it ticks on its own thread until its tick says no more, and goes
// at once when its job's body is done, however long its period.
#include "engine/host/progress_ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(ProgressTickerTest, ItTicksOnItsOwnThreadUntilTheTickSaysNoMore) {
  std::atomic<int> ticks = 0;
  std::atomic<bool> elsewhere = true;
  const std::thread::id job = std::this_thread::get_id();
  const engine::ProgressTicker ticker(milliseconds(5), [&] {
    if (std::this_thread::get_id() == job) elsewhere = false;
    return ++ticks < 3;
  });
  const auto giveUp = std::chrono::steady_clock::now() + seconds(30);
  while (ticks < 3 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  std::this_thread::sleep_for(milliseconds(50));  // ten periods more
  EXPECT_EQ(ticks, 3);
  EXPECT_TRUE(elsewhere);
}

TEST(ProgressTickerTest, ItGoesAtOnceWhateverItsPeriod) {
  std::atomic<int> ticks = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    const engine::ProgressTicker ticker(std::chrono::hours(1), [&] { return ++ticks > 0; });
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(10));
  EXPECT_EQ(ticks, 0);
}

}  // namespace
