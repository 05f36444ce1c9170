#pragma once
// How far an update pass's copies have come in bytes: what is due (the source size of each row
// whose looks call for a copy, added as the looks come in, ahead of the copies), what the copies
// have written, the file being copied on the pass's own thread, and the speed over the last
// seconds. Nothing here looks at a file or calls the system: the copies bump the counter once a
// chunk, and the window reads the meter on its own pace.
// Thread contract: Written and AddDue from any thread (the copying and the looks' threads);
// BeginFile, EndFile and SetRows from the pass's thread; Read on the serving thread only, which
// watches the speed from its first reading on.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/copying/copy_run.h"

namespace engine {

// The meter at one moment.
struct CopyReading {
  int handled = 0;         // rows handled
  int total = 0;           // rows of the pass
  std::uint64_t due = 0;   // bytes of the copies known to be due
  std::uint64_t done = 0;  // bytes the copies have written
  // The file being copied, when one is: its size (0: none) and its bytes written.
  std::uint64_t fileSize = 0;
  std::uint64_t fileDone = 0;
  // Bytes a second over the last seconds; unknown until the meter has watched for a second.
  std::optional<double> speed{};
};

class CopyMeter {
 public:
  using Clock = std::chrono::steady_clock;

  // The speed is what was written over this long, or over all the time watched when shorter.
  static constexpr std::chrono::seconds kSpeedWindow{5};
  // Less time than this tells no speed yet.
  static constexpr std::chrono::seconds kLeastWatched{1};

  platform::ByteCounter& Written() { return written_; }
  void AddDue(std::uint64_t bytes) { due_.fetch_add(bytes, std::memory_order_relaxed); }
  // The file of size bytes whose copy starts now; EndFile once it is over.
  void BeginFile(std::uint64_t size);
  void EndFile() { fileSize_.store(0, std::memory_order_release); }
  void SetRows(int handled, int total) {
    handled_.store(handled, std::memory_order_release);
    total_.store(total, std::memory_order_relaxed);
  }

  CopyReading Read(Clock::time_point now);

 private:
  struct Sample {
    Clock::time_point at;
    std::uint64_t done;
  };

  platform::ByteCounter written_{0};
  std::atomic<std::uint64_t> due_{0};
  std::atomic<int> handled_{0};
  std::atomic<int> total_{0};
  std::atomic<std::uint64_t> fileSize_{0};
  std::atomic<std::uint64_t> fileBase_{0};  // what was written before the file's copy began
  // Serving thread only: the readings of the speed window, oldest first; the first one lies at
  // or before the window's start once the meter has watched that long. Empty before the first.
  std::deque<Sample> samples_;
};

}  // namespace engine
