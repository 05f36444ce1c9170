#pragma once
// The job host of a program without an event loop (the batch mode, the engine tests): the thread
// that creates it serves the jobs' hand-overs while it waits in RunUntil or RunUntilJobsEnd,
// woken through a condition variable when a job waits for an answer or ends, else once a frame.
// Thread contract: Close and Closing from any thread; everything else on the creating thread.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/host/job_host.h"

namespace engine {

class LoopFreeJobHost : public JobHost {
 public:
  explicit LoopFreeJobHost(ThreadLauncher launcher = {});
  ~LoopFreeJobHost() override;  // closes and takes every job's end
  LoopFreeJobHost(const LoopFreeJobHost&) = delete;
  LoopFreeJobHost& operator=(const LoopFreeJobHost&) = delete;

  // Serves hand-overs until no job is running and none is waiting.
  void RunUntilJobsEnd() { RunUntil(nullptr); }
  // Serves hand-overs until done() holds after one of them, or no job is running and none waits.
  void RunUntil(const std::function<bool()>& done);

  // The failures reported, in order.
  const std::vector<std::string>& ReportedErrors() const { return reportedErrors_; }

 private:
  void Wake(HandOverQueue::Wake wake) override;
  void ReportError(const std::string& text) override;

  std::mutex wakeMutex_;
  std::condition_variable woken_;
  bool wakeDue_ = false;  // under wakeMutex_
  std::vector<std::string> reportedErrors_;
};

}  // namespace engine
