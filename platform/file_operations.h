#pragma once
// The changes the jobs make on a drive. Paths are in drive-letter form, reached through a walk
// (see PathWalk): a directory level below the drive's root that is a symbolic link is never
// followed, the operation fails instead; any depth is reached. Re-entrant: job threads and the
// user-interface thread call them at once, each with a walk of its own.
#include <ctime>
#include <string_view>
#include <vector>

#include "platform/path_walk.h"
#include "platform/unique_fd.h"

namespace platform {

// A copy named in place whose time stamp waits until its data is known to be on the disk.
struct PendingCopy {
  UniqueFd file;
  timespec sourceTime;
};

// A run of copies whose data reaches the disk together, as a pass makes them.
// Copy copies source over target (replacing it unless it is read-only). Never in place: the data
// goes to a file beside the target (without a name, or with a temporary one), takes the source's
// permission bits and the oldest time stamp there is, and takes the target's name only when
// complete. On failure the old target is untouched and no temporary file remains; a source that
// is no plain file fails at once. Until the run has synced the file systems written to, a copy
// counts as out of date, so one that a crash emptied is copied again. Flush (at the latest when
// the run ends, or when many copies wait) syncs, then gives each copy its source's last-write
// time. One thread at a time.
class CopyRun {
 public:
  CopyRun();
  ~CopyRun();  // flushes
  CopyRun(const CopyRun&) = delete;
  CopyRun& operator=(const CopyRun&) = delete;

  bool Copy(PathWalk& walk, std::string_view source, std::string_view target);
  void Flush();

 private:
  // Copies held open at once: a quarter of the open-file limit, at most 1024. Each sync costs
  // a journal commit of its own, so a longer run syncs the same data sooner.
  const std::size_t mostWaiting_;
  std::vector<PendingCopy> waiting_;
};

// Deletes one file (a link as a link); a read-only file, a directory or a missing file fails.
bool DeleteFileAt(PathWalk& walk, std::string_view path);

}  // namespace platform
