#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/copying/copy_failure_text.h"
#include "platform/copying/copy_syncer_p.h"

namespace platform {
namespace {

void SyncAndStamp(std::vector<PendingCopy>& run, std::vector<LostCopy>& lost) {
  // One sync per file system written to, for all the copies at once, then the stamps (and the
  // names of the new files that wait for theirs: one whose sync failed never shows). A failed
  // sync may stem from data written after this run (the next run is being copied meanwhile):
  // each copy on that file system is then synced alone and is lost only if its own data failed.
  struct Synced {
    dev_t device;
    int error;  // 0 when the sync succeeded
  };
  std::vector<Synced> synced;
  for (PendingCopy& copy : run) {
    int error = 0;
    std::string failure;
    if (!copy.synced) {
      auto done = std::find_if(synced.begin(), synced.end(),
                               [&](const Synced& s) { return s.device == copy.device; });
      if (done == synced.end()) {
        synced.push_back({copy.device, syncfs(copy.file.Get()) == 0 ? 0 : errno});
        done = synced.end() - 1;
      }
      // The sync's error is the disk's own; the file's sync alone may only tell its consequence.
      if (done->error != 0 && fdatasync(copy.file.Get()) != 0) error = done->error;
    }
    // A stamp the target did not keep fails the copy as a sync would (failure tells why).
    if (error == 0 && !copy.synced && !copy.Finish(copy.sourceTime, true, failure)) error = -1;
    if (copy.file.Valid() && !copy.file.Close() && error == 0 && copy.linkName.empty()) {
      error = errno;
    }
    if (error != 0) {
      if (failure.empty()) {
        failure = CopyFailureText(std::error_code(error, std::system_category()));
      }
      lost.push_back(
          {copy.number, std::move(copy.source), std::move(copy.target), std::move(failure)});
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
