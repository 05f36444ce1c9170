#pragma once
// The thread class of the jobs: made by a command with its inputs stored and its lists busy, then
// handed to the job host, which runs Execute on a thread of its own at the highest priority below
// time-critical where the system allows, and deletes the job on the serving thread once the body
// has returned and every action it handed over has run: the destructor carries the job's end.
// Thread contract: constructed and destroyed on the serving thread; Execute runs on the job's own
// thread and reaches the window only through Synchronize and Queue.
#include <functional>
#include <stop_token>
#include <string>
#include <thread>

#include "engine/host/hand_over_queue.h"
#include "engine/host/job_end.h"

namespace engine {

class JobHost;

class TThread : private HandOverSender {
 public:
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;
  virtual ~TThread();

  // Set once the job was asked to stop (one of its actions threw, the host asked, or the job was
  // interrupted) or the program is closing: the body ends at its next check.
  bool Terminated() const { return stop_.stop_requested() || HostStops(); }
  // Whether the host interrupted the job since its start: its end keeps the workflow's step.
  bool Interrupted() const;

 protected:
  TThread() = default;

  virtual void Execute() = 0;

  // Runs action on the serving thread and waits. False, with Terminated set, when the host
  // refused it (the action did not run): the program is closing, or one of the job's actions
  // threw. After the host's stop request the actions still run. An exception thrown by action
  // is passed back here.
  bool Synchronize(const std::function<void()>& action);

  // Hands action to the serving thread and goes on at once; the actions run there in the order
  // handed over, before any later Synchronize. False, with Terminated set, when the host refused
  // it (as for Synchronize). An action that throws is reported and stops the job.
  bool Queue(std::function<void()> action);

  // What a job's end does: its unit (returns the text of a failure it met, else ""), and the
  // idle look alone, for a job whose thread could not be started.
  struct End {
    std::function<std::string()> unit;
    std::function<void()> idleLook;
  };
  // For the destructor, on the serving thread: the end unit, then the failure that ended Execute
  // early and the one the unit met, to the host's error report. Nothing when the program is
  // closing; only the idle look for a job that never ran.
  void RunEnd(const End& end) noexcept;
  // The usual end: RunJobEnd (told whether the job was interrupted), or RunIdleLook for a job
  // that never ran.
  void RunEnd(const JobEndActions& end) noexcept;

 private:
  friend class JobHost;

  void Run();  // the body of the job's thread: priority, Execute, the end marker
  bool ClosingHost() const;
  bool HostStops() const;  // closing, asked to stop, or interrupted
  bool Refused() const { return stop_.stop_requested() || ClosingHost(); }
  void AskToStop() noexcept override { stop_.request_stop(); }
  void HandOversDone() noexcept override;

  JobHost* host_ = nullptr;  // set by the host before the thread starts
  std::stop_source stop_;
  std::thread thread_;
  bool started_ = false;
  unsigned interruptsAtStart_ = 0;  // the host's interrupts when the job started
  std::string failure_;             // what ended Execute early, empty when it returned normally
};

}  // namespace engine
