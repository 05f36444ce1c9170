#pragma once
// A job host for a program without an event loop (the batch mode, the engine tests): the thread
// that creates it stands for the user-interface thread and runs the jobs' hand-overs, in the order
// they came, while it waits in RunUntil or RunUntilJobsEnd. Queued actions are applied in
// batches: when many wait, when a job waits for an answer, or after a frame's time.
// Thread contract: RunOnUiThread, Queue, Closing, JobEnded and Close from any thread; everything
// else on the creating thread only.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/job_host.h"

namespace engine {

class LoopFreeJobHost final : public JobHost {
 public:
  LoopFreeJobHost();            // installs itself as the jobs' host
  ~LoopFreeJobHost() override;  // closes, waits for every job to end, uninstalls
  LoopFreeJobHost(const LoopFreeJobHost&) = delete;
  LoopFreeJobHost& operator=(const LoopFreeJobHost&) = delete;

  bool RunOnUiThread(const std::function<void()>& action) override;
  bool Queue(std::function<void()> action) override;
  void JobStarted() override;
  void JobEnded() override;
  void ReportError(const std::string& text) override;

  // Runs hand-overs until no job is running and none is waiting.
  void RunUntilJobsEnd();
  // Runs hand-overs until done() holds after one of them, or no job is running and none waits.
  void RunUntil(const std::function<bool()>& done);
  // As at shut-down: every waiting hand-over is dropped, every later one refused; the jobs then
  // stop at their next hand-over. Safe from a thread that watches for a request to end.
  void Close();
  bool Closing() const override;
  // Waits, running nothing, until no job is running.
  void WaitForJobsToEnd();

  int RunningJobs() const;
  // The failures the jobs reported, in order.
  const std::vector<std::string>& ReportedErrors() const { return reportedErrors_; }

 private:
  // A job waiting in RunOnUiThread for its action to have run.
  struct Waiter {
    bool done = false;
    bool ran = false;
  };
  // One hand-over: a queued action owned here, or a waiting job's action with its waiter.
  struct HandOver {
    std::function<void()> queued;
    const std::function<void()>* waited = nullptr;
    Waiter* waiter = nullptr;
  };

  const std::thread::id uiThread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<HandOver> waiting_;
  int waitersQueued_ = 0;  // hand-overs in waiting_ whose job waits for them
  bool closing_ = false;
  int runningJobs_ = 0;
  std::vector<std::string> reportedErrors_;
};

}  // namespace engine
