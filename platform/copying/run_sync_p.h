#pragma once
// How the copies of a run on one file system reach its disk together. For the platform's own
// implementation files only. Re-entrant.
#include <sys/types.h>

#include <string>

namespace platform {

struct RunSync {
  enum class Way {
    // The file system's own sync makes everything written to it durable.
    WholeSystem,
    // A driver of this machine (FUSE) serving a volume on a block device: a sync of the whole
    // file system stops at this machine's cache, but one file's sync makes the driver write out
    // all it holds and flush its device, which is then flushed once more from here.
    ThroughDriver,
    // A network share, or a driver of no device of its own: only each file's own sync is passed
    // on to the far end.
    EachFile,
  };
  Way way = Way::WholeSystem;
  std::string device;  // ThroughDriver: the block device as the mount table names it
};

// For the file system of the open directory dir, whose entries carry the device number device;
// WholeSystem where it cannot tell.
RunSync RunSyncOf(int dir, dev_t device);

// Makes what this run wrote to the file system of the open file durable, the way sync says
// (EachFile: that file's data only); 0, or the error of the sync that failed.
int SyncRun(const RunSync& sync, int file);

}  // namespace platform
