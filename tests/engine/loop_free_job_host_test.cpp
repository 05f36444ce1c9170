// The host without an event loop: queued and waited hand-overs run on the serving thread in the
// order they came, a queue never makes the job wait, and closing drops and refuses them.
#include "engine/loop_free_job_host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::LoopFreeJobHost;

// Records what ran and whether it ran on the serving thread (the test's own).
struct Record {
  std::thread::id servingThread = std::this_thread::get_id();
  std::vector<std::string> ran;
  int offThread = 0;
  std::function<void()> Step(std::string name) {
    return [this, name] {
      if (std::this_thread::get_id() != servingThread) ++offThread;
      ran.push_back(name);
    };
  }
};

TEST(LoopFreeJobHost, QueuedAndWaitedHandOversRunOnTheServingThreadInTheOrderTheyCame) {
  LoopFreeJobHost host;
  Record record;
  std::vector<bool> answers;
  host.JobStarted();
  std::thread job([&] {
    answers.push_back(host.Queue(record.Step("q1")));
    answers.push_back(host.Queue(record.Step("q2")));
    const std::function<void()> waited = record.Step("w3");
    answers.push_back(host.RunOnUiThread(waited));
    answers.push_back(host.Queue(record.Step("q4")));
    host.JobEnded();
  });
  host.RunUntilJobsEnd();
  job.join();
  EXPECT_EQ(record.ran, (std::vector<std::string>{"q1", "q2", "w3", "q4"}));
  EXPECT_EQ(record.offThread, 0);
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true}));
}

// Queued actions are applied in batches, never reordered around a waited hand-over; a lone
// queued action is applied even while its job queues nothing more and waits for nothing.
TEST(LoopFreeJobHost, BatchesKeepTheOrderAndALoneActionIsStillApplied) {
  LoopFreeJobHost host;
  std::vector<int> ran;
  std::mutex mutex;
  std::condition_variable applied;
  bool loneApplied = false;
  bool loneSeen = false;
  host.JobStarted();
  std::thread job([&] {
    int next = 0;
    for (; next < 2500; ++next) host.Queue([&ran, next] { ran.push_back(next); });
    const std::function<void()> waited = [&ran, next] { ran.push_back(next); };
    host.RunOnUiThread(waited);
    for (++next; next < 5000; ++next) host.Queue([&ran, next] { ran.push_back(next); });
    host.Queue([&] {
      ran.push_back(5000);
      std::lock_guard lock(mutex);
      loneApplied = true;
      applied.notify_all();
    });
    {
      std::unique_lock lock(mutex);
      loneSeen = applied.wait_for(lock, std::chrono::seconds(30), [&] { return loneApplied; });
    }
    host.JobEnded();
  });
  host.RunUntilJobsEnd();
  job.join();
  EXPECT_TRUE(loneSeen);
  ASSERT_EQ(ran.size(), 5001u);
  for (int at = 0; at <= 5000; ++at) ASSERT_EQ(ran[static_cast<std::size_t>(at)], at);
}

TEST(LoopFreeJobHost, AQueuedActionDoesNotMakeTheJobWait) {
  LoopFreeJobHost host;
  Record record;
  // Nothing serves the hand-overs while the job queues: it must come back all the same.
  std::thread job([&] {
    host.Queue(record.Step("a"));
    host.Queue(record.Step("b"));
  });
  job.join();
  EXPECT_TRUE(record.ran.empty());
  host.RunUntilJobsEnd();
  EXPECT_EQ(record.ran, (std::vector<std::string>{"a", "b"}));
}

TEST(LoopFreeJobHost, ClosingDropsWaitingActionsAndRefusesLaterOnes) {
  LoopFreeJobHost host;
  Record record;
  std::thread queueing([&] { host.Queue(record.Step("dropped")); });
  queueing.join();
  host.Close();
  EXPECT_TRUE(host.Closing());
  bool queued = true;
  bool waited = true;
  std::thread late([&] {
    queued = host.Queue(record.Step("refused"));
    waited = host.RunOnUiThread(record.Step("refused too"));
  });
  late.join();
  host.RunUntilJobsEnd();
  EXPECT_FALSE(queued);
  EXPECT_FALSE(waited);
  EXPECT_TRUE(record.ran.empty());
}

TEST(LoopFreeJobHost, ClosingFromAnotherThreadReleasesAJobWaitingForItsAction) {
  LoopFreeJobHost host;
  Record record;
  bool ran = true;
  host.JobStarted();
  // The job's first action closes the host from a third thread, as a request to end does, while
  // the job waits for its second action.
  std::thread job([&] {
    host.Queue([&] { std::thread([&] { host.Close(); }).join(); });
    ran = host.RunOnUiThread(record.Step("after close"));
    host.JobEnded();
  });
  host.RunUntilJobsEnd();
  job.join();
  EXPECT_FALSE(ran);
  EXPECT_TRUE(record.ran.empty());
}

TEST(LoopFreeJobHost, AWaitedHandOverFromTheServingThreadItselfIsAnError) {
  LoopFreeJobHost host;
  EXPECT_THROW(host.RunOnUiThread([] {}), std::logic_error);
}

TEST(LoopFreeJobHost, InstallsItselfForItsLifetime) {
  {
    LoopFreeJobHost host;
    EXPECT_EQ(engine::InstalledJobHost(), &host);
  }
  EXPECT_EQ(engine::InstalledJobHost(), nullptr);
}

}  // namespace
