#include "platform/temp_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace platform {

UniqueFd CreateTempFile(int dirFd, mode_t mode, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return UniqueFd();
    char candidate[40];
    std::snprintf(candidate, sizeof candidate, ".trovasco32-%016llx.tmp",
                  static_cast<unsigned long long>(random));
    const int fd = openat(dirFd, candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      name = candidate;
      return UniqueFd(fd);
    }
    if (errno != EEXIST) return UniqueFd();
  }
  return UniqueFd();
}

UniqueFd CreateUnnamedFile(int dirFd, mode_t mode) {
  return UniqueFd(openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

bool NameUnnamedFile(int fd, int dirFd, const char* name) {
  // Through the process's own view of its descriptors, which any user may link from; without
  // it, only a privileged process may link the descriptor itself.
  char ownView[40];
  std::snprintf(ownView, sizeof ownView, "/proc/self/fd/%d", fd);
  if (linkat(AT_FDCWD, ownView, dirFd, name, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != ENOENT) return false;
  return linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0;
}

}  // namespace platform
