#pragma once
// One run at a time per target drive, across the program's processes (a batch run, a window):
// an exclusive lock on a file in the user's runtime directory, named after the drive's root. The
// system drops the lock with the last descriptor, so a run that ends in any way releases it.
// Owned by one thread at a time.
#include <memory>
#include <string>

namespace platform {

class TargetLock {
 public:
  ~TargetLock();
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;

  // Takes the lock of the drive whose native root is driveRoot without waiting: nothing, with
  // failure telling why, when another run holds it or the lock file cannot be made.
  static std::unique_ptr<TargetLock> TryTake(const std::string& driveRoot, std::string& failure);

  // The directory of the lock files: $XDG_RUNTIME_DIR, else a directory of this user's own under
  // the temporary directory.
  static std::string Directory();

 private:
  explicit TargetLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace platform
