#pragma once
// How long the event loop of the thread that makes the probe waits between its turns, while the
// probe lives: a timer of 5 ms notes the time since its last firing, so a turn held up by work
// on that thread shows as a long wait. Used by the window tests and the benchmark alike.
// Thread contract: made, read and destroyed on one thread that runs a Qt event loop.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace testsupport {

class LoopDelayProbe {
 public:
  // A wait at least this long is one the user sees as a window that does not answer.
  static constexpr qint64 kSlowMs = 100;

  LoopDelayProbe() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const qint64 wait = sinceLast_.restart();
      ++turns_;
      if (wait >= kSlowMs) ++slowTurns_;
      longest_ = std::max(longest_, wait);
    });
    sinceLast_.start();
    timer_.start();
  }
  LoopDelayProbe(const LoopDelayProbe&) = delete;
  LoopDelayProbe& operator=(const LoopDelayProbe&) = delete;

  int Turns() const { return turns_; }
  int SlowTurns() const { return slowTurns_; }  // waits of kSlowMs or more
  qint64 LongestMs() const { return longest_; }

 private:
  QTimer timer_;
  QElapsedTimer sinceLast_;
  int turns_ = 0;
  int slowTurns_ = 0;
  qint64 longest_ = 0;
};

}  // namespace testsupport
