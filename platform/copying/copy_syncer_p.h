#pragma once
// Makes runs of copies durable on a thread of its own, so that a pass copies its next run while
// the disk takes the last one. For the platform's own implementation files only.
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/copying/copy_run.h"
#include "platform/copying/pending_copy_p.h"

namespace platform {

// One run at a time: the file systems written to are synced (once each, for the copies not
// synced on their own already), then each copy takes its source's time stamp (and a new file
// waiting for its name, its permission bits and name); its name and stamp reach the disk with
// the next sync of its file system (the next run's, or Finish's), and only then does it count. A
// copy whose sync, stamp, name or close failed, or whose name and stamp did not reach the disk,
// is kept as lost, in order.
// Thread contract: one owning thread calls everything; the syncing happens on the syncer's own.
class CopySyncer {
 public:
  CopySyncer() = default;
  ~CopySyncer();  // lets the run under way finish, then ends the thread
  CopySyncer(const CopySyncer&) = delete;
  CopySyncer& operator=(const CopySyncer&) = delete;

  // Waits until the run before is done, starts syncing run and returns the copies lost so far,
  // in order. If the thread cannot be made, syncs run on the caller's thread.
  std::vector<LostCopy> Start(std::vector<PendingCopy> run);

  // Waits until the run under way is done, syncs the file systems that its names and stamps
  // wait on; the copies lost since the last call, in order.
  std::vector<LostCopy> Finish();

 private:
  struct Synced;  // one file system's sync in one round
  // A copy of the last run, in the order of the lost copies.
  struct Unconfirmed {
    std::size_t number;
    std::string source;
    std::string target;
    dev_t device;
    const RunSync* sync;
    std::shared_ptr<const LentDirectory> nameDirectory;  // where a new file took its name late
    std::string failure;                                 // why it is lost, empty while it is not
    bool awaits;  // its name and stamp wait for the next sync of its file system
  };

  void Loop();
  // The outcome of the round's sync of device (made as sync says), made through file if it is the
  // first there.
  static int SyncOnce(dev_t device, const RunSync& sync, int file, std::vector<Synced>& round);
  // Syncs run, then confirms the last run with the same syncs; the lost copies go to lost.
  void SyncAndStamp(std::vector<PendingCopy>& run, std::vector<LostCopy>& lost);
  // Hands the last run's copies over that are lost, once the file systems its names and stamps
  // wait on have been synced in round (or now, where round did not).
  void Confirm(std::vector<Synced>& round, std::vector<LostCopy>& lost);

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PendingCopy> run_;  // under the lock: the run to sync, empty when idle
  std::vector<LostCopy> lost_;    // under the lock
  bool busy_ = false;             // under the lock: run_ is being synced
  bool ending_ = false;           // under the lock
  // The syncing thread's, or the owner's while no run is under way.
  std::vector<Unconfirmed> unconfirmed_;
  std::vector<PendingCopy> anchors_;  // one open copy per file system that unconfirmed_ waits on
  std::thread thread_;
};

}  // namespace platform
