#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/copying/copy_syncer_p.h"

namespace platform {
namespace {

// The sync of one file system in one round of a run: through the descriptor of the first copy
// written to it, so that the next round, through the same one, tells only what failed since.
struct Synced {
  dev_t device;
  int file;
  int error;  // 0 when the sync succeeded, -1 before it is made
};

// The outcome of this round's sync of copy's file system, made now if copy is the first there.
int SyncOnce(const PendingCopy& copy, std::vector<Synced>& round) {
  auto done = std::find_if(round.begin(), round.end(),
                           [&](const Synced& s) { return s.device == copy.device; });
  if (done == round.end()) done = round.insert(round.end(), {copy.device, copy.file.Get(), -1});
  if (done->error < 0) done->error = syncfs(done->file) == 0 ? 0 : errno;
  return done->error;
}

void SyncAndStamp(std::vector<PendingCopy>& run, std::vector<LostCopy>& lost) {
  // One sync per file system written to, for all the copies at once, then the stamps (and the
  // names of the new files that wait for theirs: one whose sync failed never shows), then one
  // more sync, so that no copy counts before its name and stamp are on the disk too (and those
  // of the copies synced before they were named). A failed sync may stem from data written
  // after this run (the next run is being copied meanwhile): each copy on that file system is
  // then synced alone and is lost only if its own sync failed.
  std::vector<int> errors(run.size(), 0);
  std::vector<Synced> dataRound;
  for (std::size_t at = 0; at < run.size(); ++at) {
    PendingCopy& copy = run[at];
    if (copy.synced) continue;
    // The sync's error is the disk's own; the file's sync alone may only tell its consequence.
    const int error = SyncOnce(copy, dataRound);
    if (error != 0 && fdatasync(copy.file.Get()) != 0) errors[at] = error;
    if (errors[at] == 0 && !copy.Finish(copy.sourceTime)) errors[at] = errno;
  }
  std::vector<Synced> entryRound = dataRound;
  for (Synced& round : entryRound) round.error = -1;
  for (std::size_t at = 0; at < run.size(); ++at) {
    const PendingCopy& copy = run[at];
    if (errors[at] != 0 || !copy.syncedWhole || !copy.file.Valid()) continue;
    const int error = SyncOnce(copy, entryRound);
    if (error != 0 && !copy.SyncOwnEntry()) errors[at] = error;
  }
  for (std::size_t at = 0; at < run.size(); ++at) {
    PendingCopy& copy = run[at];
    if (copy.file.Valid() && !copy.file.Close() && errors[at] == 0 && copy.linkName.empty()) {
      errors[at] = errno;
    }
    if (errors[at] != 0) {
      lost.push_back({copy.number, std::move(copy.source), std::move(copy.target),
                      std::system_category().message(errors[at])});
    }
  }
  run.clear();
}

}  // namespace

CopySyncer::~CopySyncer() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::vector<LostCopy> CopySyncer::Start(std::vector<PendingCopy> run) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Loop(); });
    } catch (const std::system_error&) {
      SyncAndStamp(run, lost_);
      return std::exchange(lost_, {});
    }
  }
  run_ = std::move(run);
  busy_ = true;
  std::vector<LostCopy> lost = std::exchange(lost_, {});
  lock.unlock();
  changed_.notify_all();
  return lost;
}

std::vector<LostCopy> CopySyncer::Finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  return std::exchange(lost_, {});
}

void CopySyncer::Loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || ending_; });
    if (!busy_) return;
    std::vector<PendingCopy> run = std::move(run_);
    std::vector<LostCopy> lost;
    lock.unlock();
    SyncAndStamp(run, lost);
    lock.lock();
    lost_.insert(lost_.end(), std::make_move_iterator(lost.begin()),
                 std::make_move_iterator(lost.end()));
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace platform
