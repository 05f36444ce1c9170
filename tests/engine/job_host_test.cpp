// The host that owns the jobs: a job's end runs on the serving thread once its body has returned
// and its last action has run, and the job no longer counts as running then; a job asked to stop
// still hands over and ends; a job whose thread cannot start leaves the window idle and the step
// where it was; a close from another thread ends every job without a window action.
#include "engine/host/job_host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/host/TThread.h"
#include "engine/jobs/Flist.h"
#include "support/job_fixture.h"

namespace {

using testsupport::EventLog;
using testsupport::JobFixture;

// A job that queues a few actions, then, when told to, waits until it is asked to stop and
// queues one more.
class RecordingJob final : public engine::TThread {
 public:
  RecordingJob(EventLog& log, engine::JobHost& host, bool untilStopped)
      : log_(log), host_(host), untilStopped_(untilStopped) {}
  ~RecordingJob() override {
    RunEnd(End{.unit =
                   [this] {
                     log_.Add(std::string("end, running: ") + (host_.JobRunning() ? "yes" : "no"));
                     return std::string();
                   },
               .idleLook = [this] { log_.Add("idle look"); }});
  }

 private:
  void Execute() override {
    for (int k = 1; k <= 3; ++k) Queue([this, k] { log_.Add("action " + std::to_string(k)); });
    if (!untilStopped_) return;
    while (!Terminated()) std::this_thread::yield();
    Queue([this] { log_.Add("after the stop"); });
  }

  EventLog& log_;
  engine::JobHost& host_;
  const bool untilStopped_;
};

using JobHostTest = JobFixture;

TEST_F(JobHostTest, TheEndRunsOnTheServingThreadAfterTheLastActionWithTheJobNoLongerRunning) {
  host.Start(std::make_unique<RecordingJob>(window.log, host, false));
  EXPECT_TRUE(host.JobRunning());
  host.RunUntilJobsEnd();
  EXPECT_EQ(window.log.Entries(),
            (std::vector<std::string>{"action 1", "action 2", "action 3", "end, running: no"}));
  EXPECT_FALSE(host.JobRunning());
}

// Asked from another thread, as the batch mode's signals ask: unlike a close, the stop lets what
// the job hands over afterwards run, so that the lists tell what it did.
TEST_F(JobHostTest, AJobAskedToStopStillHandsOverAndGoesThroughItsEnd) {
  host.Start(std::make_unique<RecordingJob>(window.log, host, true));
  std::thread asking([this] { host.RequestStop(); });
  host.RunUntilJobsEnd();
  asking.join();
  EXPECT_EQ(window.log.Entries(), (std::vector<std::string>{"action 1", "action 2", "action 3",
                                                            "after the stop", "end, running: no"}));
}

TEST_F(JobHostTest, ACloseFromAnotherThreadEndsTheJobsWithoutAnyWindowAction) {
  for (int k = 0; k < 3000; ++k) tree.File("src/usr/f" + std::to_string(k) + ".txt");
  std::string lastScanRoot;
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  std::atomic<bool> closed = false;
  std::size_t entriesAtClose = 0;
  std::thread stopper;
  host.RunUntil([&] {
    // At the first hand-over the close comes from elsewhere, as a stop request does.
    if (!stopper.joinable()) {
      stopper = std::thread([&] {
        host.Close();
        closed = true;
      });
    }
    if (closed && entriesAtClose == 0) entriesAtClose = window.log.Entries().size();
    return false;
  });
  stopper.join();
  if (entriesAtClose == 0) entriesAtClose = window.log.Entries().size();
  EXPECT_EQ(window.log.Entries().size(), entriesAtClose);
  EXPECT_EQ(window.nextSteps, 0);
  EXPECT_FALSE(host.JobRunning());
}

// A host whose system cannot make another thread.
class UnstartableJobTest : public JobFixture {
 public:
  engine::LoopFreeJobHost refusing{[](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  }};
  engine::JobControls refusingControls = window.Controls(drives, refusing);
};

TEST_F(UnstartableJobTest, LeavesTheListsIdleTheStepWhereItWasAndNothingRunning) {
  std::string lastScanRoot;
  EXPECT_THROW(engine::LeggiSRCClick(refusingControls, "d:\\usr\\", lastScanRoot),
               std::system_error);
  EXPECT_FALSE(refusing.JobRunning());
  EXPECT_EQ(window.nextSteps, 0);
  EXPECT_EQ(window.listBoxSRC.Colour(), engine::ListColour::Idle);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");

  auto job = std::make_unique<RecordingJob>(window.log, refusing, false);
  EXPECT_THROW(refusing.Start(std::move(job)), std::system_error);
  EXPECT_EQ(window.log.Entries().back(), "idle look");
}

}  // namespace
