/*
 * Reads and raises the soft limit on open descriptors, and counts those in use from the process's
 * own descriptor directory.
 */
#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

#include "platform/system/open_file_limit.h"

namespace platform {

void RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= kWantedOpenFiles) return;
  // Stays within the hard limit, which needs no privilege: a hard limit of 4096 gives 4096, a
  // larger one stops at kWantedOpenFiles.
  limit.rlim_cur = limit.rlim_max == RLIM_INFINITY
                       ? kWantedOpenFiles
                       : std::min<rlim_t>(limit.rlim_max, kWantedOpenFiles);
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::size_t OpenFileLimit() {
  constexpr std::size_t kUsualLimit = 1024;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return kUsualLimit;
  return limit.rlim_cur == RLIM_INFINITY ? kWantedOpenFiles
                                         : static_cast<std::size_t>(limit.rlim_cur);
}

std::size_t OpenFiles() {
  DIR* listing = opendir("/proc/self/fd");
  if (!listing) return OpenFileLimit() / 4;
  std::size_t count = 0;
  while (const dirent* entry = readdir(listing)) {
    // Skips the "." and ".." entries.
    if (entry->d_name[0] != '.') ++count;
  }
  closedir(listing);
  // The max keeps an empty count from wrapping below zero.
  return std::max<std::size_t>(count, 1) - 1;  // less the listing's own
}

}  // namespace platform
