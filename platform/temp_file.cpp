#include "platform/temp_file.h"

#include <fcntl.h>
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

}  // namespace platform
