#pragma once
// The window's side of the jobs' hand-overs. The first hand-over of a burst is posted to the
// user-interface thread's event loop; that thread then takes the following ones straight from
// the waiting job for a short slice before it goes back to its loop, so the window paints and
// answers a few dozen times a second instead of once per hand-over. At shut-down the host stops
// taking actions, lets every waiting job go, and waits until the running job has ended.
// Serves one job at a time: the window starts no second one while a job runs.
// Thread contract: RunOnUiThread and JobEnded from any thread; everything else on the
// user-interface thread.
#include <QObject>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/job_host.h"

namespace ui {

class QtJobHost final : public engine::JobHost {
 public:
  explicit QtJobHost(QObject* userInterface);  // installs itself as the jobs' host
  ~QtJobHost() override;                       // shuts down, then uninstalls

  bool RunOnUiThread(const std::function<void()>& action) override;
  bool Queue(std::function<void()> action) override;
  void JobStarted() override;
  void JobEnded() override;
  void ReportError(const std::string& text) override;

  bool JobRunning() const;
  // Whether a job's action runs on the user-interface thread now (it may show a message box,
  // whose own event loop delivers other events meanwhile).
  bool InAction() const { return inAction_; }
  // Refuses every further hand-over, then waits for the running jobs to end. Idempotent.
  void Shutdown();

 private:
  using Clock = std::chrono::steady_clock;

  void Serve();  // on the user-interface thread: runs waiting actions until the slice is over
  // True once an action waits; false at the slice's end, at shut-down or when no job runs.
  bool AwaitAction(std::unique_lock<std::mutex>& lock, Clock::time_point sliceEnd);
  bool AwaitDone(std::uint64_t ticket, std::chrono::microseconds spin);

  // Whether a side looks briefly for the other's answer before it sleeps: only while such looks
  // keep finding one.
  class SpinPolicy {
   public:
    // True when ready turned true while looking, for at most spin.
    bool Spin(const std::function<bool()>& ready, std::chrono::microseconds spin);

   private:
    std::atomic<int> misses_{0};
    std::atomic<unsigned> skipped_{0};
  };

  QObject* userInterface_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;      // jobs wait here: an action done, closing, a job ended
  std::condition_variable actionReady_;  // the serving user-interface thread waits here
  bool closing_ = false;
  int runningJobs_ = 0;
  bool serving_ = false;  // an event to serve is posted, or the serving loop runs
  // The waiting action, and the tickets of the last action handed over and the last one done;
  // atomic so that either side may look without the lock while it briefly spins.
  std::atomic<const std::function<void()>*> pending_{nullptr};
  std::uint64_t handedOver_ = 0;
  std::atomic<std::uint64_t> done_{0};
  SpinPolicy jobSpin_;  // the waiting jobs' side
  SpinPolicy uiSpin_;   // the serving user-interface thread's side
  // The serving user-interface thread looks for the next action now, awake: a job handing one
  // over gets its answer without waking it.
  std::atomic<bool> uiLooking_{false};
  bool inAction_ = false;  // user-interface thread only
};

}  // namespace ui
