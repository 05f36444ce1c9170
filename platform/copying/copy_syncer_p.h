#pragma once
// Makes runs of copies durable on a thread of its own, so that a pass copies its next run while
// the disk takes the last one. For the platform's own implementation files only.
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/copying/copy_run.h"
#include "platform/copying/pending_copy_p.h"

namespace platform {

// One run at a time: the file systems written to are synced (once each, for the copies not
// synced on their own already), then each copy takes its source's time stamp (and a new file
// waiting for its name, its permission bits and name); a copy whose sync, stamp, name or close
// failed is kept as lost, in order.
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

  // Waits until the run under way is done; the copies lost since the last call, in order.
  std::vector<LostCopy> Finish();

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PendingCopy> run_;  // under the lock: the run to sync, empty when idle
  std::vector<LostCopy> lost_;    // under the lock
  bool busy_ = false;             // under the lock: run_ is being synced
  bool ending_ = false;           // under the lock
  std::thread thread_;
};

}  // namespace platform
