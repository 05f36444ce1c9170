#pragma once
// The owner of the running jobs and of the queue that serves their hand-overs. A command hands
// its new job over with Start; the host starts the job's thread, and once the body has returned,
// its thread has ended and every action it handed over has run, deletes the job on the serving
// thread, so that the job's end (its destructor) runs there. Each host adds only how its serving
// thread is woken and how a failure is shown (the window's event loop, the batch mode's loop).
// Thread contract: Close, Closing, RequestStop, StopRequested, Interrupt, Interrupts and the jobs'
// hand-overs from any thread; everything else on the serving thread, the one that created the
// host.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/host/hand_over_queue.h"

namespace engine {

class TThread;

// Makes the thread that runs a job's body; throws std::system_error when the system cannot.
using ThreadLauncher = std::function<std::thread(std::function<void()> body)>;

class JobHost {
 public:
  JobHost(const JobHost&) = delete;
  JobHost& operator=(const JobHost&) = delete;

  // Starts job's thread. When no thread can be made, the job ends as one that never ran (its
  // lists back to idle, no step taken), is deleted, and the std::system_error is passed on.
  void Start(std::unique_ptr<TThread> job);

  // Whether a job is running: from Start until its end begins.
  bool JobRunning() const { return !jobs_.empty(); }

  // From any thread: every running job, and any started later, is to stop at its next check;
  // unlike a close, their hand-overs still run and each goes through its end, so that the lists
  // tell what the jobs did up to the stop.
  void RequestStop();
  bool StopRequested() const { return stopRequested_.load(); }

  // From any thread: every job running now is to stop at its next check, as for RequestStop, and
  // its end tells that it was interrupted: the workflow keeps its step. A job started later is
  // not touched.
  void Interrupt() { ++interrupts_; }
  // How many interrupts were asked so far; a job keeps the count at its start.
  unsigned Interrupts() const { return interrupts_.load(); }

  // As at shut-down, from any thread: every waiting hand-over is dropped, every later one refused;
  // the jobs stop at their next check and their ends change nothing of the window. Returns once
  // the action under way, if any, has finished (unless called from inside it).
  void Close() { queue_.Close(); }
  // Virtual so that a test can run its own code where a job checks between two rows.
  virtual bool Closing() const { return queue_.Closing(); }

  // Whether a job's action runs on the serving thread now (it may show a message box, whose own
  // event loop delivers other events meanwhile).
  bool InAction() const { return queue_.InAction(); }

 protected:
  explicit JobHost(ThreadLauncher launcher);
  // The derived host shuts down first (ShutDown), while its wake and report still work.
  virtual ~JobHost();

  // Called from any thread, outside every lock: the serving thread is to come soon or now.
  virtual void Wake(HandOverQueue::Wake wake) = 0;
  // A failure that ended a job's body early, that its end met, or that one of its actions threw:
  // shown as the default error handler shows errors. Serving thread.
  virtual void ReportError(const std::string& text) = 0;

  HandOverQueue::Served Serve(const std::function<bool()>& enough) { return queue_.Serve(enough); }
  // Closes, then takes the jobs' ends as they come until no job runs. Refused from inside an
  // action, whose own job cannot end before the action does: a mistake of the caller, stopped by
  // an assertion in a debug build and reported otherwise; the host then stays as it was.
  void ShutDown();

 private:
  friend class TThread;

  // The job's end marker came up: its thread is joined and it is deleted.
  void Finish(TThread& job) noexcept;

  ThreadLauncher launcher_;
  HandOverQueue queue_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<unsigned> interrupts_{0};
  std::vector<std::unique_ptr<TThread>> jobs_;  // serving thread only
};

// The plain thread, for a host given no launcher of its own.
std::thread LaunchThread(std::function<void()> body);

}  // namespace engine
