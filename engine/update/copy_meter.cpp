#include "engine/update/copy_meter.h"

#include <algorithm>

namespace engine {

void CopyMeter::BeginFile(std::uint64_t size) {
  fileBase_.store(written_.load(std::memory_order_relaxed), std::memory_order_relaxed);
  // The base is in place for whoever sees the size.
  fileSize_.store(size, std::memory_order_release);
}

CopyReading CopyMeter::Read(Clock::time_point now) {
  CopyReading reading;
  // Rows seen handled show no file of theirs still being copied.
  reading.handled = handled_.load(std::memory_order_acquire);
  reading.total = total_.load(std::memory_order_relaxed);
  reading.due = due_.load(std::memory_order_relaxed);
  reading.fileSize = fileSize_.load(std::memory_order_acquire);
  const std::uint64_t fileBase = fileBase_.load(std::memory_order_relaxed);
  reading.done = written_.load(std::memory_order_relaxed);
  if (reading.fileSize > 0) {
    // A file that grew since its look shows no more than its size.
    reading.fileDone = std::min(reading.fileSize, reading.done - std::min(fileBase, reading.done));
  }
  if (samples_.empty()) samples_.push_back({now, reading.done});
  // The oldest reading kept is the last one at or before the window's start.
  while (samples_.size() > 1 && samples_[1].at <= now - kSpeedWindow) samples_.pop_front();
  const Sample& oldest = samples_.front();
  if (now - oldest.at >= kLeastWatched) {
    const double seconds = std::chrono::duration<double>(now - oldest.at).count();
    reading.speed = static_cast<double>(reading.done - oldest.done) / seconds;
  }
  if (now > samples_.back().at) samples_.push_back({now, reading.done});
  return reading;
}

}  // namespace engine
