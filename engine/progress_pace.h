#pragma once
// How often a job shows how far it has come: about once per frame of the screen. More often
// would show nothing more and cost the window one more action each time. One job's thread only.
#include <chrono>
#include <string>

namespace engine {

class ProgressPace {
 public:
  // True at most once per frame; the first call is due at once.
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + std::chrono::milliseconds(16);
    return true;
  }

 private:
  std::chrono::steady_clock::time_point next_{};
};

// "n / N", the rows handled of all rows.
std::string RowsOfRows(int handled, int total);

}  // namespace engine
