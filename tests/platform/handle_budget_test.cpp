// The budget of handles that a job's threads share: what it hands out, what it takes back, and
// that threads taking and giving at once never hold more than it has.
#include "platform/system/handle_budget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::HandleBudget;
using platform::HandleShare;

// How many handles can be taken from budget now (they are given back on return).
int FreeHandles(HandleBudget& budget) {
  std::vector<HandleShare> taken;
  while (HandleShare share = budget.TryTake()) taken.push_back(std::move(share));
  return static_cast<int>(taken.size());
}

TEST(HandleBudget, SharesAreRefusedWhenNoneIsFreeAndComeBackWhenGiven) {
  HandleBudget budget(3);
  EXPECT_EQ(budget.Size(), 3u);
  std::vector<HandleShare> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(budget.TryTake());
    EXPECT_TRUE(held.back());
  }
  EXPECT_FALSE(budget.TryTake());
  held.pop_back();
  EXPECT_EQ(FreeHandles(budget), 1);
  // A share moved on is given back once, by its last owner.
  HandleShare moved = std::move(held.front());
  held.clear();
  EXPECT_EQ(FreeHandles(budget), 2);
  moved = HandleShare();
  EXPECT_EQ(FreeHandles(budget), 3);
}

TEST(HandleBudget, AHandleThatMustStayOpenIsCountedBeyondTheBudget) {
  HandleBudget budget(1);
  HandleShare kept = budget.Take();
  HandleShare beyond = budget.Take();
  EXPECT_TRUE(beyond);
  EXPECT_EQ(FreeHandles(budget), 0);
  kept = HandleShare();
  EXPECT_EQ(FreeHandles(budget), 0);  // still one over
  beyond = HandleShare();
  EXPECT_EQ(FreeHandles(budget), 1);
}

TEST(HandleBudget, ThreadsTakingAtOnceNeverHoldMoreThanTheBudget) {
  constexpr int kSize = 5;
  HandleBudget budget(kSize);
  std::atomic<int> held{0};
  std::atomic<int> most{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::vector<HandleShare> mine;
        for (int n = 0; n < 2; ++n) {
          if (HandleShare share = budget.TryTake()) mine.push_back(std::move(share));
        }
        // Counted off before the shares go back, so that the count never exceeds what is held.
        const int count = static_cast<int>(mine.size());
        const int now = held.fetch_add(count) + count;
        int seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        held -= count;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_LE(most, kSize);
  EXPECT_EQ(FreeHandles(budget), kSize);
}

}  // namespace
