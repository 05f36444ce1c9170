#include "engine/source_looks.h"

#include <algorithm>

namespace engine {

SourceLook LookAtSource(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry) {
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
      ownWalk_(drives),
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
  if (row < ownBlockEnd_) return LookAtSource(ownWalk_, rows_.Row(row), ownEntry_);
  if (row >= readable_) {
    std::unique_lock lock(mutex_);
    released_ = row;
    changed_.notify_all();
    if (taken_ <= row) {
      // The thread has not come this far: this block is the pass's own. Rows come in order and
      // blocks are taken in order, so the block starts at this row.
      ownBlockEnd_ = std::min(row + kBlock, rows_.Count());
      taken_ = ownBlockEnd_;
      lock.unlock();
      return LookAtSource(ownWalk_, rows_.Row(row), ownEntry_);
    }
    // Every row from here to the thread's last finished block is one of the thread's.
    changed_.wait(lock, [&] { return looked_ > row; });
    readable_ = looked_;
  }
  return ring_[static_cast<std::size_t>(row) % ring_.size()];
}

void SourceLooks::Look() {
  platform::PathWalk walk(drives_);
  platform::FileEntry entry;
  const int total = rows_.Count();
  const int room = static_cast<int>(ring_.size());
  for (;;) {
    int row = 0;
    int end = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || taken_ >= total || taken_ + kBlock <= released_ + room;
      });
      if (stopping_ || taken_ >= total) return;
      row = taken_;
      end = std::min(row + kBlock, total);
      taken_ = end;
    }
    for (; row < end; ++row) {
      ring_[static_cast<std::size_t>(row) % ring_.size()] = LookAtSource(walk, rows_.Row(row), entry);
    }
    {
      std::lock_guard lock(mutex_);
      looked_ = end;
    }
    changed_.notify_all();
  }
}

}  // namespace engine
