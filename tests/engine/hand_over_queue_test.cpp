// The one hand-over queue: actions run on the serving thread in the order they came, a close from
// another thread waits for the action under way and lets no later one run, a throwing action is
// reported and stops its sender while the queue goes on, and a sender's end comes after its last
// action.
#include "engine/host/hand_over_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::HandOverQueue;

// What the serving thread saw: the names of the actions in the order they ran, each marked when
// it ran elsewhere.
class Record {
 public:
  std::function<void()> Step(std::string name) {
    return [this, name] {
      std::lock_guard lock(mutex_);
      ran_.push_back(std::this_thread::get_id() == servingThread_ ? name : name + " off thread");
    };
  }
  std::vector<std::string> Ran() const {
    std::lock_guard lock(mutex_);
    return ran_;
  }

 private:
  const std::thread::id servingThread_ = std::this_thread::get_id();
  mutable std::mutex mutex_;
  std::vector<std::string> ran_;
};

class Sender final : public engine::HandOverSender {
 public:
  explicit Sender(Record& record) : record_(record) {}
  void AskToStop() noexcept override { stopAsked = true; }
  void HandOversDone() noexcept override { record_.Step("end")(); }
  std::atomic<bool> stopAsked = false;

 private:
  Record& record_;
};

// A queue served on the test's thread, counting its wakes and keeping what it reported.
class HandOverQueueTest : public ::testing::Test {
 public:
  // Serves until the sender's end has run.
  void ServeToTheEnd() {
    while (!Contains(record.Ran(), "end")) {
      queue.WaitForEntries();
      queue.Serve(nullptr);
    }
  }
  static bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& each : names) {
      if (each == name) return true;
    }
    return false;
  }

  Record record;
  Sender sender{record};
  std::atomic<int> wakesNow = 0;
  std::vector<std::string> reported;
  HandOverQueue queue{[this](HandOverQueue::Wake wake) {
                        if (wake == HandOverQueue::Wake::Now) ++wakesNow;
                      },
                      [this](const std::string& text) { reported.push_back(text); }};
};

TEST_F(HandOverQueueTest, QueuedAndWaitedActionsRunOnTheServingThreadInTheirOrderThenTheEnd) {
  std::vector<bool> answers;
  std::thread job([&] {
    answers.push_back(queue.Queue(sender, record.Step("q1")));
    answers.push_back(queue.Queue(sender, record.Step("q2")));
    answers.push_back(queue.RunAndWait(sender, record.Step("w3")));
    for (int k = 4; k < 3000; ++k) queue.Queue(sender, record.Step("q" + std::to_string(k)));
    answers.push_back(queue.RunAndWait(sender, record.Step("w3000")));
    queue.Ending(sender);
  });
  ServeToTheEnd();
  job.join();

  std::vector<std::string> expected = {"q1", "q2", "w3"};
  for (int k = 4; k < 3000; ++k) expected.push_back("q" + std::to_string(k));
  expected.insert(expected.end(), {"w3000", "end"});
  EXPECT_EQ(record.Ran(), expected);
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true}));
  EXPECT_TRUE(reported.empty());
  EXPECT_GE(wakesNow, 1);  // a waiting job never waits for a frame
}

TEST_F(HandOverQueueTest, ACloseFromAnotherThreadWaitsForTheActionUnderWayAndRunsNoLaterOne) {
  std::promise<void> actionStarted;
  std::atomic<bool> closeReturned = false;
  bool closeReturnedDuringAction = true;
  std::thread closer;
  std::thread job([&] {
    queue.Queue(sender, [&] {
      actionStarted.set_value();
      // Long enough for a close that did not wait to be seen returning meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      closeReturnedDuringAction = closeReturned;
      record.Step("under way")();
    });
    queue.Queue(sender, record.Step("later"));
    queue.Ending(sender);
  });
  job.join();
  closer = std::thread([&] {
    actionStarted.get_future().wait();
    queue.Close();
    closeReturned = true;
  });
  ServeToTheEnd();
  closer.join();

  EXPECT_FALSE(closeReturnedDuringAction);
  EXPECT_EQ(record.Ran(), (std::vector<std::string>{"under way", "end"}));
  EXPECT_TRUE(queue.Closing());
}

TEST_F(HandOverQueueTest, AClosedQueueLetsAWaitingJobGoAndRefusesWhatComesButTakesTheEnd) {
  bool waited = true;
  std::thread job([&] {
    waited = queue.RunAndWait(sender, record.Step("never"));
    // Refused as well, also once the queue would be full.
    for (std::size_t k = 0; k <= HandOverQueue::kMostQueued; ++k) {
      if (queue.Queue(sender, record.Step("refused"))) break;
    }
    queue.Ending(sender);
  });
  // The job's answer is due before anything is served.
  queue.WaitForEntries();
  queue.Close();
  ServeToTheEnd();
  job.join();

  EXPECT_FALSE(waited);
  EXPECT_EQ(record.Ran(), std::vector<std::string>{"end"});
}

TEST_F(HandOverQueueTest, AThrowingActionIsReportedStopsItsSenderAndTheQueueGoesOn) {
  bool waitedAfter = false;
  std::thread job([&] {
    queue.Queue(sender, [] { throw std::runtime_error("no room for the row"); });
    queue.Queue(sender, record.Step("after"));
    waitedAfter = queue.RunAndWait(sender, record.Step("waited after"));
    queue.Ending(sender);
  });
  ServeToTheEnd();
  job.join();

  EXPECT_EQ(reported, std::vector<std::string>{"no room for the row"});
  EXPECT_TRUE(sender.stopAsked);
  EXPECT_TRUE(waitedAfter);
  EXPECT_EQ(record.Ran(), (std::vector<std::string>{"after", "waited after", "end"}));
  EXPECT_FALSE(queue.InAction());
}

TEST_F(HandOverQueueTest, ServingStopsWhenEnoughAndAServeFromInsideAnActionRunsNothing) {
  HandOverQueue::Served inner = HandOverQueue::Served::Idle;
  std::thread job([&] {
    queue.Queue(sender, [&] { inner = queue.Serve(nullptr); });
    queue.Queue(sender, record.Step("second"));
    queue.Ending(sender);
  });
  job.join();
  EXPECT_EQ(queue.Serve([] { return true; }), HandOverQueue::Served::More);
  EXPECT_EQ(inner, HandOverQueue::Served::Busy);
  EXPECT_TRUE(record.Ran().empty());
  EXPECT_EQ(queue.Serve(nullptr), HandOverQueue::Served::Idle);
  EXPECT_EQ(record.Ran(), (std::vector<std::string>{"second", "end"}));
}

TEST_F(HandOverQueueTest, AHandOverWaitedForOnTheServingThreadItselfIsRefused) {
  EXPECT_THROW(queue.RunAndWait(sender, [] {}), std::logic_error);
}

TEST_F(HandOverQueueTest, TheServingThreadQueuesPastAFullQueueWithoutWaitingForRoom) {
  // From inside an action as well as between them: only the serving thread makes room.
  queue.Queue(sender, [this] {
    for (std::size_t k = 0; k < HandOverQueue::kMostQueued; ++k) {
      queue.Queue(sender, record.Step("inner"));
    }
  });
  EXPECT_EQ(queue.Serve([] { return true; }), HandOverQueue::Served::More);
  EXPECT_TRUE(queue.Queue(sender, record.Step("last")));
  queue.Ending(sender);
  EXPECT_EQ(queue.Serve(nullptr), HandOverQueue::Served::Idle);
  const std::vector<std::string> ran = record.Ran();
  ASSERT_EQ(ran.size(), HandOverQueue::kMostQueued + 2);
  EXPECT_EQ(ran[ran.size() - 2], "last");
  EXPECT_EQ(ran.back(), "end");
}

}  // namespace
