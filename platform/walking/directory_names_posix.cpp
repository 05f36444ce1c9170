#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/walking/directory_names.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {

std::optional<std::vector<std::string>> NativeNamesIn(const PathWalk::Level& level) {
  // The level's own descriptor only names the directory: the listing needs one of its own.
  const int listing = openat(level.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return std::nullopt;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return std::nullopt;
  }
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  const bool whole = errno == 0;
  closedir(dir);
  if (!whole) return std::nullopt;
  return names;
}

}  // namespace platform
