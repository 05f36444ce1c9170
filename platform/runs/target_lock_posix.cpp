/*
 * Takes an exclusive flock on a file named after the drive's root and hands it out as an object
 * whose destructor releases it by closing the descriptor. The file stays on disk afterwards: a
 * busy drive is told by the lock, not by the file's existence. A refusal gives nullptr and sets
 * failure.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "platform/runs/lock_file_name_p.h"
#include "platform/runs/target_lock.h"

namespace platform {

namespace {

// A shared temporary directory would let another user hold or replace the lock file: the
// fall-back is a directory that only this user owns and may enter.
bool OwnPrivateDirectory(const std::string& directory) {
  // A directory left by an earlier run passes here and then faces the same checks as a new one.
  if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status;
  // lstat does not follow a symbolic link, so a link in the directory's place fails S_ISDIR. A
  // mode of 0750 fails too, as 0750 & 0077 leaves 0050.
  return lstat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
         status.st_uid == geteuid() && (status.st_mode & 0077) == 0;
}

const char* RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime != nullptr && runtime[0] == '/' ? runtime : nullptr;
}

}  // namespace

TargetLock::~TargetLock() { close(fd_); }

std::string TargetLock::Directory() {
  if (const char* runtime = RuntimeDirectory()) return runtime;
  const char* temporary = std::getenv("TMPDIR");
  const std::string base = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
  return base + "/trovasco32-" + std::to_string(geteuid());
}

std::unique_ptr<TargetLock> TargetLock::TryTake(const std::string& driveRoot,
                                                std::string& failure) {
  const std::string directory = Directory();
  // Only the fall-back directory is created and checked; XDG_RUNTIME_DIR is used as it stands.
  if (RuntimeDirectory() == nullptr && !OwnPrivateDirectory(directory)) {
    failure = "la directory dei blocchi " + directory + " non è utilizzabile";
    return nullptr;
  }
  const std::string path = directory + "/" + LockFileName(driveRoot);
  // Without O_CLOEXEC a program started from here would inherit the descriptor and could keep the
  // lock after this object is gone.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    failure = "il file di blocco " + path +
              " non si può aprire: " + std::generic_category().message(errno);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since close may overwrite errno.
    const int error = errno;
    close(fd);
    failure = error == EWOULDBLOCK
                  ? "la destinazione è già in uso da un'altra esecuzione di trovasco32"
                  : "il file di blocco " + path +
                        " non si può bloccare: " + std::generic_category().message(error);
    return nullptr;
  }
  return std::unique_ptr<TargetLock>(new TargetLock(fd));
}

}  // namespace platform
