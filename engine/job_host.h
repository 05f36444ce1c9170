#pragma once
// The user-interface side of the jobs' hand-overs, installed once by the program (the window
// installs one over its event loop; engine tests install a plain one).
#include <functional>
#include <string>

namespace engine {

// Thread contract: RunOnUiThread, Queue, Closing, JobEnded and the installation are called from
// any thread; JobStarted and ReportError only on the user-interface thread.
class JobHost {
 public:
  virtual ~JobHost() = default;

  // Runs action on the user-interface thread, between that thread's own events, and returns once
  // it has run: true. Once the program is closing it returns false at once without running the
  // action (also for an action already waiting); the job then stops. The frame hands over only
  // actions that throw nothing. Every action queued before it runs first.
  virtual bool RunOnUiThread(const std::function<void()>& action) = 0;

  // Hands action to the user-interface thread and returns at once: it runs there later, after
  // every action handed over before it, in batches between that thread's own events. Once the
  // program is closing it returns false and drops the action (and every one still waiting); the
  // job then stops. The frame queues only actions that throw nothing.
  virtual bool Queue(std::function<void()> action) = 0;

  // Whether the program is closing: a job checks it between the chunks of a long operation (a
  // large file's copy) and ends at once. Any thread.
  virtual bool Closing() const = 0;

  // A job is running from JobStarted (called on the user-interface thread while the command that
  // creates it runs) until JobEnded (called on the job's own thread as its very last act, after
  // its end actions ran and its object is gone). The window refuses a second job meanwhile, and
  // at shut-down stops handing over, then waits for JobEnded.
  virtual void JobStarted() = 0;
  virtual void JobEnded() = 0;

  // A failure that ended a job's body early, or that its end actions met (a step picture that
  // cannot be loaded): shown as the default error handler shows errors. Runs inside the job's end
  // unit, after all end actions.
  virtual void ReportError(const std::string& text) = 0;
};

// The installed host, or nullptr. Install before the first job and keep it alive while any job
// runs; installing nullptr removes it.
void InstallJobHost(JobHost* host);
JobHost* InstalledJobHost();

}  // namespace engine
