/*
 * Changes an entry's letter case in two renames, old name to temporary name to new name, both
 * relative to one directory descriptor and neither replacing an entry. A failure before the first
 * rename succeeds leaves the entry as it was.
 */
#include <sys/random.h>

#include <cerrno>
#include <cstdint>

#include "platform/copying/temp_file.h"
#include "platform/copying/temp_name.h"
#include "platform/drives/drive_table.h"
#include "platform/walking/case_rename.h"
#include "platform/walking/path_walk_level_posix_p.h"
#include "platform/walking/rename_failure_posix_p.h"

namespace platform {

bool RenameLetterCase(PathWalk& walk, std::string_view dir, std::string_view from,
                      std::string_view to, std::string& reason) {
  Presence why = Presence::Unknown;
  const PathWalk::Level* level = walk.Directory(dir, why);
  if (!level) return RenameFailure(reason, why == Presence::Absent ? ENOENT : EACCES);
  const int dirFd = level->fd.Get();
  const std::string oldName = PathFormNameToNative(from);
  const std::string newName = PathFormNameToNative(to);
  std::string temp;
  // Only a taken temporary name (EEXIST) leads to another draw, at most 100 in all; other errors
  // end the rename at once.
  for (int attempt = 0; temp.empty() && attempt < 100; ++attempt) {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return RenameFailure(reason, errno);
    const std::string candidate = TempName(random);
    if (RenameNoReplace(dirFd, oldName.c_str(), dirFd, candidate.c_str())) {
      temp = candidate;
    } else if (errno != EEXIST) {
      return RenameFailure(reason, errno);
    }
  }
  if (temp.empty()) return RenameFailure(reason, EEXIST);
  if (!RenameNoReplace(dirFd, temp.c_str(), dirFd, newName.c_str())) {
    // Saved first, because the rename back may overwrite errno.
    const int error = errno;
    RenameNoReplace(dirFd, temp.c_str(), dirFd, oldName.c_str());
    return RenameFailure(reason, error);
  }
  return true;
}

}  // namespace platform
