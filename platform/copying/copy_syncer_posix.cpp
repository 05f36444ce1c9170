#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/copying/copy_failure_text.h"
#include "platform/copying/copy_syncer_p.h"

namespace platform {
namespace {

std::string FailureText(int error) {
  return CopyFailureText(std::error_code(error, std::system_category()));
}

// Between two syncs the syncer stamps and names the copies of a run, one after another, while the
// disk waits: on a local disk about as long as the sync itself. Threads of their own share a long
// run, each a stretch of it in order, so a few directories each (a directory takes one new name
// at a time); a thread that cannot be made leaves its stretch to the caller.
constexpr std::size_t kFinishers = 4;
constexpr std::size_t kLeastPerFinisher = 256;

template <typename Work>
void InStretches(std::size_t count, const Work& work) {
  const std::size_t finishers = std::clamp<std::size_t>(count / kLeastPerFinisher, 1, kFinishers);
  const std::size_t stretch = (count + finishers - 1) / finishers;
  std::vector<std::jthread> helpers;
  std::size_t taken = std::min(stretch, count);  // the first stretch is the caller's
  for (; taken < count; taken += stretch) {
    try {
      helpers.emplace_back(
          [&work, taken, end = std::min(count, taken + stretch)] { work(taken, end); });
    } catch (const std::system_error&) {
      break;
    }
  }
  work(0, std::min(stretch, count));
  if (taken < count) work(taken, count);
}

}  // namespace

// Through the descriptor of the first copy written to the file system in the round.
struct CopySyncer::Synced {
  dev_t device;
  int file;
  int error;  // 0 when the sync succeeded, -1 before it is made
};

int CopySyncer::SyncOnce(dev_t device, const RunSync& sync, int file, std::vector<Synced>& round) {
  auto done =
      std::find_if(round.begin(), round.end(), [&](const Synced& s) { return s.device == device; });
  if (done == round.end()) done = round.insert(round.end(), {device, file, -1});
  if (done->error < 0) done->error = SyncRun(sync, done->file);
  return done->error;
}

void CopySyncer::SyncAndStamp(std::vector<PendingCopy>& run, std::vector<LostCopy>& lost) {
  // One sync per file system written to, for all the copies at once, then the stamps (and the
  // names of the new files that wait for theirs: one whose sync failed never shows). A failed
  // sync may stem from data written after this run (the next run is being copied meanwhile):
  // each copy on that file system is then synced alone and is lost only if its own sync failed.
  // A stamp the target did not keep fails the copy as a sync would.
  std::vector<std::string> failures(run.size());
  std::vector<Synced> round;
  for (std::size_t at = 0; at < run.size(); ++at) {
    PendingCopy& copy = run[at];
    if (copy.synced) continue;
    // The sync's error is the disk's own; the file's sync alone may only tell its consequence.
    const int error = SyncOnce(copy.device, *copy.sync, copy.file.Get(), round);
    if (error != 0 && fdatasync(copy.file.Get()) != 0) failures[at] = FailureText(error);
  }
  // The same syncs made the names and stamps of the run before durable.
  Confirm(round, lost);
  InStretches(run.size(), [&](std::size_t begin, std::size_t end) {
    for (std::size_t at = begin; at < end; ++at) {
      const PendingCopy& copy = run[at];
      if (failures[at].empty() && !copy.synced) copy.Finish(copy.sourceTime, true, failures[at]);
    }
  });
  // This run's names and stamps wait for the next sync of their file systems; each keeps its
  // place in the order of the lost copies, which waits for them too.
  for (std::size_t at = 0; at < run.size(); ++at) {
    PendingCopy& copy = run[at];
    const bool awaits = failures[at].empty() && copy.syncedWhole && copy.file.Valid();
    unconfirmed_.push_back({copy.number, std::move(copy.source), std::move(copy.target),
                            copy.device, copy.sync, copy.nameDirectory, std::move(failures[at]),
                            awaits});
    const bool anchored = std::any_of(anchors_.begin(), anchors_.end(), [&](const PendingCopy& a) {
      return a.device == copy.device;
    });
    if (awaits && !anchored) {
      anchors_.push_back(std::move(copy));
      continue;
    }
    if (copy.file.Valid() && !copy.file.Close() && unconfirmed_.back().failure.empty() &&
        copy.linkName.empty()) {
      unconfirmed_.back().failure = FailureText(errno);
      unconfirmed_.back().awaits = false;
    }
  }
  run.clear();
}

void CopySyncer::Confirm(std::vector<Synced>& round, std::vector<LostCopy>& lost) {
  // Where the round did not sync a file system that names wait on, it is synced now. Where a sync
  // failed, a new file's name is durable all the same once its directory is synced.
  std::vector<std::pair<const LentDirectory*, bool>> directories;
  const auto directorySynced = [&](const LentDirectory* directory) {
    auto known = std::find_if(directories.begin(), directories.end(),
                              [&](const auto& d) { return d.first == directory; });
    if (known == directories.end()) {
      known = directories.insert(directories.end(), {directory, fsync(directory->fd.Get()) == 0});
    }
    return known->second;
  };
  for (Unconfirmed& copy : unconfirmed_) {
    if (copy.awaits) {
      const auto anchor = std::find_if(anchors_.begin(), anchors_.end(), [&](const PendingCopy& a) {
        return a.device == copy.device;
      });
      const int error = SyncOnce(copy.device, *copy.sync, anchor->file.Get(), round);
      if (error != 0 && !(copy.nameDirectory && directorySynced(copy.nameDirectory.get()))) {
        copy.failure = FailureText(error);
      }
    }
    if (!copy.failure.empty()) {
      lost.push_back(
          {copy.number, std::move(copy.source), std::move(copy.target), std::move(copy.failure)});
    }
  }
  unconfirmed_.clear();
  anchors_.clear();
}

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
  // The last run's names and stamps are synced before its copies count.
  std::vector<Synced> round;
  Confirm(round, lost_);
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
