#pragma once
// The thread class of the jobs: created suspended, frees itself on its own thread once its body
// and its end have run, runs at the highest priority below time-critical where the system allows.
// Thread contract: constructed and started on the user-interface thread; Execute and the
// destructor run on the job's own thread, and reach the window only through Synchronize.
#include <atomic>
#include <functional>
#include <string>

#include "engine/job_host.h"

namespace engine {

class TThread {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Lets the body run: the creator's last step. Tells the host a job started. If the system
  // cannot make a thread, throws std::system_error and the job never runs.
  void Start();

  // Set when the program is closing, when the host refused a hand-over, or by Terminate; the
  // body checks it and ends at the next check, and no further window action is tried.
  bool Terminated() const { return terminated_.load() || host_->Closing(); }
  void Terminate() { terminated_.store(true); }

 protected:
  // Created suspended with the installed host; throws std::logic_error when none is installed.
  TThread();
  virtual ~TThread();  // reached through the thread's own delete, never by the creator

  virtual void Execute() = 0;

  // Runs action on the user-interface thread and waits. False, with Terminated set, when the host
  // refused it (the action did not run). An exception thrown by action is passed back here.
  bool Synchronize(const std::function<void()>& action);

  // Hands action to the user-interface thread and goes on at once; the actions run there in the
  // order handed over, before any later Synchronize. False, with Terminated set, when the host
  // refused it (the program is closing). action must throw nothing.
  bool Queue(std::function<void()> action);

  // For the destructor: runs the end unit in one hand-over (unless Terminated), then hands the
  // failure that ended Execute, if any, and the one the end unit returns, if any, to the host's
  // ReportError inside that same hand-over. endUnit must throw nothing.
  void SynchronizeEnd(const std::function<std::string()>& endUnit) noexcept;

 private:
  void Run();  // the thread's body: priority, Execute, delete, JobEnded

  JobHost* host_;
  std::atomic<bool> terminated_{false};
  bool started_ = false;
  std::string failure_;  // what ended Execute early, empty when it returned normally
};

}  // namespace engine
