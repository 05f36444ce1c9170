#include "platform/entry_absence.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/unique_fd.h"

namespace platform {

bool EntryIsAbsent(const DriveTable& drives, std::string_view path) {
  const std::optional<DriveTable::NativePath> native = drives.ToNativePath(path);
  if (!native) return false;
  // Level by level, so that no path is too long to name and each answer is about one name.
  UniqueFd level(open(native->root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (std::size_t at = 0; level.Valid() && at < native->names.size(); ++at) {
    const char* name = native->names[at].c_str();
    struct stat info {};
    if (fstatat(level.Get(), name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    if (at + 1 == native->names.size()) return false;  // something stands there
    if (S_ISLNK(info.st_mode)) return false;           // what lies behind a link is not looked at
    if (!S_ISDIR(info.st_mode)) return true;           // nothing can stand below a plain file
    level = UniqueFd(openat(level.Get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return false;
}

}  // namespace platform
