#pragma once
// The window's side of the jobs' hand-overs. Jobs queue their window actions and go on at once;
// the user-interface thread applies them strictly in their order, in batches: at most once per
// frame, sooner when a few thousand wait or a job waits for an answer, and for a slice of the
// frame only, so that the window paints and answers between batches. Nobody spins: a job that
// waits for an answer, or that is far ahead of the window, sleeps until the window catches up.
// At shut-down the host drops what is queued, refuses every further hand-over, lets every
// waiting job go, and waits until the running job has ended.
// Serves one job at a time: the window starts no second one while a job runs.
// Thread contract: RunOnUiThread, Queue, Closing and JobEnded from any thread; everything else
// on the user-interface thread.
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "engine/job_host.h"

namespace ui {

class QtJobHost final : public engine::JobHost {
 public:
  explicit QtJobHost(QObject* userInterface);  // installs itself as the jobs' host
  ~QtJobHost() override;                       // shuts down, then uninstalls

  bool RunOnUiThread(const std::function<void()>& action) override;
  bool Queue(std::function<void()> action) override;
  bool Closing() const override { return closing_.load(); }
  void JobStarted() override;
  void JobEnded() override;
  void ReportError(const std::string& text) override;

  bool JobRunning() const;
  // Whether a job's action runs on the user-interface thread now (it may show a message box,
  // whose own event loop delivers other events meanwhile).
  bool InAction() const { return inAction_; }
  // Drops the queued actions, refuses every further hand-over, then waits for the running jobs
  // to end. Idempotent.
  void Shutdown();

 private:
  using Clock = std::chrono::steady_clock;

  // A job waiting for its action to run.
  struct Answer {
    const std::function<void()>* action;
    bool done = false;
    bool ran = false;
  };
  // A queued action, or a waiting job's.
  struct Entry {
    std::function<void()> queued;
    Answer* answer = nullptr;
  };

  // Under the lock, from a job: arranges that the queue is applied, at the next frame or (urgent)
  // as soon as the event loop gets to it. Returns what to post once the lock is released.
  enum class Wake { None, AtNextFrame, Now };
  Wake ArrangeDrain(bool urgent);
  void Post(Wake wake);
  void StartFrameTimer();  // user-interface thread: the next batch one frame after the last
  void Drain();            // user-interface thread: applies queued actions for one slice
  void Answered(Answer& answer, bool ran);  // under the lock

  QObject* userInterface_;
  QTimer frameTimer_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;  // jobs wait here: an answer, room in the queue, closing
  std::atomic<bool> closing_{false};
  int runningJobs_ = 0;
  std::deque<Entry> queued_;    // under the lock: handed over, not yet taken by the window
  bool drainArranged_ = false;  // under the lock: a batch is due (timer or event on its way)
  bool urgentPosted_ = false;   // under the lock: an immediate batch is on its way
  // User-interface thread only: the batch being applied, ahead of everything in queued_.
  std::deque<Entry> applying_;
  Clock::time_point lastBatch_{};
  bool draining_ = false;
  bool inAction_ = false;
};

}  // namespace ui
