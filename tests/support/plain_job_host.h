#pragma once
// A job host for tests: the thread that creates it plays the user-interface thread, running the
// jobs' hand-overs from a queue while a test waits in RunUntilJobsEnd or RunUntil.
// Thread contract: everything but RunOnUiThread and JobEnded on the creating thread only.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/job_host.h"

namespace testsupport {

class PlainJobHost final : public engine::JobHost {
 public:
  PlainJobHost();            // installs itself as the jobs' host
  ~PlainJobHost() override;  // closes, waits for every job to end, uninstalls
  PlainJobHost(const PlainJobHost&) = delete;
  PlainJobHost& operator=(const PlainJobHost&) = delete;

  bool RunOnUiThread(const std::function<void()>& action) override;
  bool Queue(std::function<void()> action) override;
  bool Closing() const override;
  void JobStarted() override;
  void JobEnded() override;
  void ReportError(const std::string& text) override;

  // Runs hand-overs until no job is running.
  void RunUntilJobsEnd();
  // Runs hand-overs until done() holds after one of them, or no job is running.
  void RunUntil(const std::function<bool()>& done);
  // As at shut-down: every hand-over from now on, and every waiting one, is refused.
  void Close();
  // Waits, running nothing, until no job is running.
  void WaitForJobsToEnd();

  int RunningJobs() const;
  int HandOvers() const { return handOvers_; }
  const std::vector<std::string>& ReportedErrors() const { return reportedErrors_; }

 private:
  struct Request {
    const std::function<void()>* action;
    bool done = false;
    bool ran = false;
  };

  const std::thread::id uiThread_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Request*> queue_;
  bool closing_ = false;
  int runningJobs_ = 0;
  int handOvers_ = 0;
  std::vector<std::string> reportedErrors_;
};

}  // namespace testsupport
