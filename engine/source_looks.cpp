#include "engine/source_looks.h"

namespace engine {

SourceLooks::SourceLooks(const platform::DriveTable& drives, const RowSnapshot& rows)
    : drives_(drives),
      rows_(rows),
      ring_(static_cast<std::size_t>(kBlock * kAhead)),
      thread_([this] { Look(); }) {}

SourceLooks::~SourceLooks() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

SourceLook SourceLooks::At(int row) {
  if (row >= readable_) {
    std::unique_lock lock(mutex_);
    released_ = row;
    changed_.notify_all();
    changed_.wait(lock, [&] { return looked_ > row; });
    readable_ = looked_;
  }
  return ring_[static_cast<std::size_t>(row) % ring_.size()];
}

void SourceLooks::Look() {
  platform::PathWalk walk(drives_);
  const int total = rows_.Count();
  const int room = static_cast<int>(ring_.size());
  platform::FileEntry entry;
  for (int row = 0; row < total;) {
    {
      std::unique_lock lock(mutex_);
      looked_ = row;
      changed_.notify_all();
      changed_.wait(lock, [&] { return stopping_ || row + kBlock <= released_ + room; });
      if (stopping_) return;
    }
    for (const int end = std::min(row + kBlock, total); row < end; ++row) {
      SourceLook& look = ring_[static_cast<std::size_t>(row) % ring_.size()];
      look.found = walk.Look(rows_.Row(row), entry) == platform::Presence::Found;
      look.time = entry.time;
      look.attributes = entry.attributes;
    }
  }
  std::lock_guard lock(mutex_);
  looked_ = total;
  changed_.notify_all();
}

}  // namespace engine
