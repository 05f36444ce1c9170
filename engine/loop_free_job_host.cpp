#include "engine/loop_free_job_host.h"

#include <chrono>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {

// Queued actions wake the thread that applies them once this many wait, else after a frame's
// time at the latest: a job that queues one action per row costs no wake-up per row.
constexpr std::size_t kBatch = 1024;
constexpr auto kFrame = std::chrono::milliseconds(16);

}  // namespace

LoopFreeJobHost::LoopFreeJobHost() : uiThread_(std::this_thread::get_id()) { InstallJobHost(this); }

LoopFreeJobHost::~LoopFreeJobHost() {
  Close();
  WaitForJobsToEnd();
  InstallJobHost(nullptr);
}

bool LoopFreeJobHost::RunOnUiThread(const std::function<void()>& action) {
  if (std::this_thread::get_id() == uiThread_) {
    throw std::logic_error("a hand-over from the user-interface thread itself");
  }
  std::unique_lock lock(mutex_);
  if (closing_) return false;
  Waiter waiter;
  waiting_.push_back({.queued = {}, .waited = &action, .waiter = &waiter});
  ++waitersQueued_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return waiter.done; });
  return waiter.ran;
}

bool LoopFreeJobHost::Queue(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  if (closing_) return false;
  waiting_.push_back({.queued = std::move(action)});
  if (waiting_.size() == kBatch) changed_.notify_all();
  return true;
}

void LoopFreeJobHost::JobStarted() {
  std::lock_guard lock(mutex_);
  ++runningJobs_;
}

void LoopFreeJobHost::JobEnded() {
  // Notified under the lock: the waiter may destroy this host as soon as it can take the lock.
  std::lock_guard lock(mutex_);
  --runningJobs_;
  changed_.notify_all();
}

void LoopFreeJobHost::ReportError(const std::string& text) { reportedErrors_.push_back(text); }

void LoopFreeJobHost::RunUntilJobsEnd() { RunUntil(nullptr); }

void LoopFreeJobHost::RunUntil(const std::function<bool()>& done) {
  bool draining = false;  // a batch is being applied: the rest follows without waiting
  for (;;) {
    HandOver handOver;
    {
      std::unique_lock lock(mutex_);
      if (!draining) {
        changed_.wait_for(lock, kFrame, [&] {
          return waiting_.size() >= kBatch || waitersQueued_ > 0 || runningJobs_ == 0;
        });
      }
      if (waiting_.empty()) {
        if (runningJobs_ == 0) return;
        draining = false;
        continue;
      }
      draining = true;
      handOver = std::move(waiting_.front());
      waiting_.pop_front();
      if (handOver.waiter != nullptr) --waitersQueued_;
    }
    if (handOver.waiter == nullptr) {
      handOver.queued();
    } else {
      (*handOver.waited)();
      std::lock_guard lock(mutex_);
      handOver.waiter->ran = true;
      handOver.waiter->done = true;
      changed_.notify_all();
    }
    if (done && done()) return;
  }
}

void LoopFreeJobHost::Close() {
  std::lock_guard lock(mutex_);
  closing_ = true;
  for (HandOver& handOver : waiting_) {
    if (handOver.waiter != nullptr) handOver.waiter->done = true;
  }
  waiting_.clear();
  waitersQueued_ = 0;
  changed_.notify_all();
}

bool LoopFreeJobHost::Closing() const {
  std::lock_guard lock(mutex_);
  return closing_;
}

void LoopFreeJobHost::WaitForJobsToEnd() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return runningJobs_ == 0; });
}

int LoopFreeJobHost::RunningJobs() const {
  std::lock_guard lock(mutex_);
  return runningJobs_;
}

}  // namespace engine
