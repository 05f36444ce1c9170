/*
 * Looks at the files of a job's rows ahead of time and hands the results over through a ring of
 * row blocks. TakeBlock gives out blocks in row order, LookAtBlock fills their places in the ring,
 * and At waits for a block or helps with the work. One mutex guards what is taken, done and
 * released, while the looks themselves run outside it. The job must ask for rows in order, since
 * moving to a new block frees the places of the earlier ones.
 */
#include "engine/update/row_looks.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace engine {

RowLook LookAtPath(platform::PathWalk& walk, std::string_view path, platform::FileEntry& entry) {
  RowLook look;
  look.presence = walk.Look(path, entry);
  // On any other presence the time, attributes and size stay zero, so nothing left in entry from
  // an earlier look leaks into this one.
  if (look.presence == platform::Presence::Found) {
    look.time = entry.time;
    look.attributes = entry.attributes;
    look.size = entry.Bytes();
  }
  return look;
}

RowLooks::RowLooks(const platform::DriveTable& drives, const RowSnapshot& rows,
                   std::vector<PathOfRow> pathsOf, platform::HandleBudget& handles, int threads,
                   ListedLooks listed, RowLooked looked)
    : drives_(drives),
      handles_(handles),
      rows_(rows),
      pathsOf_(std::move(pathsOf)),
      listed_(listed),
      looked_(std::move(looked)),
      rowsPerBlock_(listed.absence ? kBlockInFlight : kBlock),
      blocks_(listed.absence ? std::max({kBlocks, 2 * threads, kRowsInFlight / kBlockInFlight})
                             : std::max(kBlocks, 2 * threads)),
      rowsInRing_(static_cast<std::size_t>(rowsPerBlock_ * blocks_)),
      ring_(rowsInRing_ * pathsOf_.size()),
      own_(drives, handles),
      done_(static_cast<std::size_t>(blocks_), -1) {
  // Fewer threads than asked for still look ahead; none at all is the caller's to handle.
  for (int made = 0; made < threads; ++made) {
    try {
      threads_.emplace_back([this] { Look(); });
    } catch (const std::system_error&) {
      // With no thread started, the throw leaves nothing to join; with at least one, the ring
      // keeps the size worked out for the threads asked for.
      if (!threads_.empty()) break;
      throw;
    }
  }
}

RowLooks::~RowLooks() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a thread between testing its condition and going to sleep cannot
    // miss the wake-up.
    stopping_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool RowLooks::TakeBlock(int& row) {
  // The ring's places of the rows from released_ on stay untouched until the job reads them.
  if (taken_ >= rows_.Count() ||
      taken_ + rowsPerBlock_ > released_ + static_cast<int>(rowsInRing_)) {
    return false;
  }
  row = taken_;
  taken_ = std::min(row + rowsPerBlock_, rows_.Count());
  return true;
}

void RowLooks::LookAtBlock(Looker& looker, int row, std::unique_lock<std::mutex>& lock) {
  const int block = row / rowsPerBlock_;
  const int end = std::min(row + rowsPerBlock_, rows_.Count());
  lock.unlock();
  for (int at = row; at < end; ++at) {
    // With 1024 rows in the ring and two paths a row, row 1030 starts at place 12.
    RowLook* const first = &ring_[static_cast<std::size_t>(at) % rowsInRing_ * pathsOf_.size()];
    RowLook* looks = first;
    for (std::size_t maker = 0; maker < pathsOf_.size(); ++maker) {
      const std::string_view path = pathsOf_[maker](rows_.Row(at), looker.path);
      const bool lacked =
          listed_.absence && maker == listed_.path && listed_.absence->Lacks(looker.walk, path);
      *looks++ = lacked ? RowLook{.presence = platform::Presence::Absent}
                        : LookAtPath(looker.walk, path, looker.entry);
    }
    if (looked_) looked_(first);
  }
  lock.lock();
  done_[static_cast<std::size_t>(block % blocks_)] = block;
  changed_.notify_all();
}

bool RowLooks::BlockDone(int row) const {
  const int block = row / rowsPerBlock_;
  // Blocks 0 and 16 share a place in a ring of 16, so the stored number tells a finished block
  // from an older one.
  return done_[static_cast<std::size_t>(block % blocks_)] == block;
}

const RowLook* RowLooks::TryAt(int row) {
  if (row >= readable_) {
    std::lock_guard lock(mutex_);
    if (!BlockDone(row)) return nullptr;
  }
  return At(row);
}

const RowLook* RowLooks::At(int row) {
  if (row >= readable_) {
    std::unique_lock lock(mutex_);
    released_ = row;
    changed_.notify_all();
    const int block = row / rowsPerBlock_;
    while (!BlockDone(row)) {
      // Rather than wait for the thread, the job looks at a block itself: this row's when
      // nobody has taken it, else the next one free.
      int taken = 0;
      // released_ is already this row, so its own block fits the ring if still untaken.
      if (TakeBlock(taken)) {
        LookAtBlock(own_, taken, lock);
      } else {
        changed_.wait(lock);
      }
    }
    readable_ = std::min((block + 1) * rowsPerBlock_, rows_.Count());
  }
  return &ring_[static_cast<std::size_t>(row) % rowsInRing_ * pathsOf_.size()];
}

void RowLooks::Look() {
  Looker looker(drives_, handles_);
  std::unique_lock lock(mutex_);
  for (;;) {
    int row = -1;
    changed_.wait(lock, [&] { return stopping_ || taken_ >= rows_.Count() || TakeBlock(row); });
    // A block taken leaves row at 0 or more.
    if (row < 0) return;  // stopping, or every row taken
    LookAtBlock(looker, row, lock);
  }
}

}  // namespace engine
