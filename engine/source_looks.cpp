#include "engine/source_looks.h"

namespace engine {

SourceLook LookAtSource(platform::PathWalk& walk, std::string_view path) {
  platform::FileEntry entry;
  SourceLook look;
  look.found = walk.Look(path, entry) == platform::Presence::Found;
  look.time = entry.time;
  look.attributes = entry.attributes;
  return look;
}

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
  for (int row = 0; row < total;) {
    {
      std::unique_lock lock(mutex_);
      looked_ = row;
      changed_.notify_all();
      changed_.wait(lock, [&] { return stopping_ || row + kBlock <= released_ + room; });
      if (stopping_) return;
    }
    for (const int end = std::min(row + kBlock, total); row < end; ++row) {
      ring_[static_cast<std::size_t>(row) % ring_.size()] = LookAtSource(walk, rows_.Row(row));
    }
  }
  std::lock_guard lock(mutex_);
  looked_ = total;
  changed_.notify_all();
}

}  // namespace engine
