/*
 * Carries actions from job threads to the creating thread. RunOnUiThread queues a request and
 * sleeps until RunUntil has run it or Close has refused it. mutex_ guards the queue, the requests'
 * flags, closing_ and the job count; both sides wait on the one condition variable, hence
 * notify_all.
 */
#include "plain_job_host.h"

#include <stdexcept>

namespace testsupport {

PlainJobHost::PlainJobHost() : uiThread_(std::this_thread::get_id()) {
  engine::InstallJobHost(this);
}

PlainJobHost::~PlainJobHost() {
  // Closing first releases jobs asleep in RunOnUiThread; otherwise they would never end and the
  // wait would not return.
  Close();
  WaitForJobsToEnd();
  engine::InstallJobHost(nullptr);
}

bool PlainJobHost::RunOnUiThread(const std::function<void()>& action) {
  if (std::this_thread::get_id() == uiThread_) {
    // This thread would sleep waiting for itself to run the action.
    throw std::logic_error("a hand-over from the user-interface thread itself");
  }
  std::unique_lock lock(mutex_);
  if (closing_) return false;
  // Lives on this stack while the queue holds its address, so the function must not return before
  // done is set.
  Request request{&action};
  queue_.push_back(&request);
  changed_.notify_all();
  changed_.wait(lock, [&] { return request.done; });
  return request.ran;
}

// For now a queued action is handed over like any other: its order is kept trivially.
bool PlainJobHost::Queue(std::function<void()> action) { return RunOnUiThread(action); }

bool PlainJobHost::Closing() const {
  std::lock_guard lock(mutex_);
  return closing_;
}

void PlainJobHost::JobStarted() {
  std::lock_guard lock(mutex_);
  ++runningJobs_;
}

void PlainJobHost::JobEnded() {
  // Notified under the lock: the waiter may destroy this host as soon as it can take the lock.
  std::lock_guard lock(mutex_);
  --runningJobs_;
  changed_.notify_all();
}

void PlainJobHost::ReportError(const std::string& text) { reportedErrors_.push_back(text); }

void PlainJobHost::RunUntilJobsEnd() { RunUntil(nullptr); }

void PlainJobHost::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    Request* request = nullptr;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !queue_.empty() || runningJobs_ == 0; });
      // An empty queue here means that no job is running; requests still queued are run first.
      if (queue_.empty()) return;
      request = queue_.front();
      // Taken out under the lock but run without it, so that the action may call methods that lock
      // mutex_, such as Closing.
      queue_.pop_front();
    }
    (*request->action)();
    {
      std::lock_guard lock(mutex_);
      ++handOvers_;
      request->ran = true;
      // Once the lock is released the caller may return and its request vanish, so request is not
      // touched after this block.
      request->done = true;
      changed_.notify_all();
    }
    if (done && done()) return;
  }
}

void PlainJobHost::Close() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  // ran stays false, so the sleeping callers return false.
  for (Request* request : queue_) request->done = true;
  queue_.clear();
  changed_.notify_all();
}

void PlainJobHost::WaitForJobsToEnd() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return runningJobs_ == 0; });
}

int PlainJobHost::RunningJobs() const {
  std::lock_guard lock(mutex_);
  return runningJobs_;
}

}  // namespace testsupport
