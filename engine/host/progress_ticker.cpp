#include "engine/host/progress_ticker.h"

#include <utility>

namespace engine {

ProgressTicker::ProgressTicker(std::chrono::milliseconds period, std::function<bool()> tick)
    : thread_([this, period, tick = std::move(tick)](const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
          // Woken early only by the stop; a tick runs outside the lock.
          stopped_.wait_for(lock, stop, period, [] { return false; });
          if (stop.stop_requested()) return;
          lock.unlock();
          if (!tick()) return;
          lock.lock();
        }
      }) {}

}  // namespace engine
