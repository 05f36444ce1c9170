#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

// Calls visit(dirFd, name) for each entry of the directory fd (an O_PATH one is enough) but "."
// and "..". False when it cannot be listed.
template <typename Visit>
bool ForEachEntry(int fd, Visit visit) {
  const int listing = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return false;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return false;
  }
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") visit(dirfd(dir), name);
  }
  closedir(dir);
  return true;
}

// Removes the directory name of parent with everything in it, on its own file system only.
bool RemoveTree(int parent, const std::string& name, dev_t device) {
  const int fd = openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  ForEachEntry(fd, [device](int dir, const std::string& entry) {
    struct stat info {};
    if (fstatat(dir, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (!S_ISDIR(info.st_mode)) {
      unlinkat(dir, entry.c_str(), 0);
    } else if (info.st_dev == device) {
      RemoveTree(dir, entry, device);
    }
  });
  close(fd);
  return unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0;
}

}  // namespace

int PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now) {
  if (days <= 0) return 0;
  PathWalk walk(drives);
  Presence why = Presence::Unknown;
  const PathWalk::Level* versions =
      walk.Directory(std::string(1, letter) + ":\\" + kVersionsFolderName + "\\", why);
  if (!versions) return 0;
  int removed = 0;
  ForEachEntry(versions->fd.Get(), [&](int dir, const std::string& name) {
    const std::optional<std::time_t> stamp = RunFolderTime(name);
    struct stat info {};
    if (!stamp || !RunFolderExpired(*stamp, days, now) ||
        fstatat(dir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_dev != versions->device) {
      return;
    }
    if (RemoveTree(dir, name, info.st_dev)) ++removed;
  });
  return removed;
}

}  // namespace platform
