#pragma once
// How often a job shows how far it has come: once per progress frame. More often would show
// nothing more and cost the window one more action each time. One job's thread only.
#include <chrono>
#include <cstddef>
#include <string>

namespace engine {

// A running job's rows and progress reach the window 25 times a second: a picture that reads as
// continuous, and half the screen's rate or less. Each picture draws the text of the lists in
// sight again, about a millisecond of the window thread; at the screen's own rate that drawing
// would cost more than the rows of a slow step (deleting files on a busy disk) themselves.
inline constexpr std::chrono::milliseconds kProgressFrame{40};

// The rows whose window work goes over in one hand-over at most; a progress frame's time hands
// over fewer. One hand-over per row cost both threads more than the rows' own window work.
inline constexpr std::size_t kRowsPerHandOver = 1024;

class ProgressPace {
 public:
  // True at most once per progress frame; the first call is due at once.
  bool Due() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return false;
    next_ = now + kProgressFrame;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point next_{};
};

// "n / N", the rows handled of all rows.
std::string RowsOfRows(int handled, int total);

}  // namespace engine
