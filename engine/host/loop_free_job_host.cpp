#include "engine/host/loop_free_job_host.h"

#include <chrono>
#include <utility>

namespace engine {

namespace {
// How long queued actions may gather before the loop serves them.
constexpr auto kFrame = std::chrono::milliseconds(16);
}  // namespace

LoopFreeJobHost::LoopFreeJobHost(ThreadLauncher launcher) : JobHost(std::move(launcher)) {}

LoopFreeJobHost::~LoopFreeJobHost() { ShutDown(); }

void LoopFreeJobHost::Wake(HandOverQueue::Wake wake) {
  // Queued actions gather for a frame at the most: a job that queues one action per batch of
  // rows costs no wake-up per batch.
  if (wake == HandOverQueue::Wake::Soon) return;
  std::lock_guard lock(wakeMutex_);
  wakeDue_ = true;
  woken_.notify_all();
}

void LoopFreeJobHost::ReportError(const std::string& text) { reportedErrors_.push_back(text); }

void LoopFreeJobHost::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    bool doneNow = false;
    const HandOverQueue::Served served = Serve([&] { return done && (doneNow = done()); });
    if (doneNow) return;
    if (served == HandOverQueue::Served::Idle && !JobRunning()) return;
    std::unique_lock lock(wakeMutex_);
    woken_.wait_for(lock, kFrame, [this] { return wakeDue_; });
    wakeDue_ = false;
  }
}

}  // namespace engine
