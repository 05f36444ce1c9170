#pragma once
// A loop-free host under which a job's own thread is slowed each time it asks whether to stop:
// the copy loop asks once a chunk, so one large file's copy takes a time a test can watch, on
// any disk. The threads of the looks and of the progress beat go at their own speed.
#include <chrono>
#include <thread>
#include <utility>

#include "engine/host/loop_free_job_host.h"

namespace testsupport {

class SlowedCopyHost final : public engine::LoopFreeJobHost {
 public:
  explicit SlowedCopyHost(std::chrono::milliseconds perCheck)
      : LoopFreeJobHost([](std::function<void()> body) {
          return std::thread([body = std::move(body)] {
            jobThread_ = true;
            body();
          });
        }),
        perCheck_(perCheck) {}

  bool Closing() const override {
    if (jobThread_) std::this_thread::sleep_for(perCheck_);
    return LoopFreeJobHost::Closing();
  }

 private:
  static inline thread_local bool jobThread_ = false;
  const std::chrono::milliseconds perCheck_;
};

}  // namespace testsupport
