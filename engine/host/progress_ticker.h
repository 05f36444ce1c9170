#pragma once
// A beat of a job's own for a progress that must move while the job's thread waits (one long
// copy): a thread that calls tick once a period until tick says no more or the ticker goes. The
// tick hands its window work over as every action of the job does; the ticker ends before the
// job's body returns, so its actions come before the job's end.
// Thread contract: made and destroyed on the job's thread; tick runs on the ticker's own thread.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine {

// The beat of a progress that moves on its own: four pictures a second read as moving, twice
// what a reader needs to see a copy go on, and cost the window nothing it would notice.
inline constexpr std::chrono::milliseconds kProgressBeat{250};

class ProgressTicker {
 public:
  // Throws std::system_error when the system cannot make the thread.
  ProgressTicker(std::chrono::milliseconds period, std::function<bool()> tick);
  ~ProgressTicker() = default;  // stops the beat and waits for a tick under way
  ProgressTicker(const ProgressTicker&) = delete;
  ProgressTicker& operator=(const ProgressTicker&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable_any stopped_;
  std::jthread thread_;  // last: it stops and ends before the rest goes
};

}  // namespace engine
