#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/copying/temp_file.h"
#include "platform/system/unique_fd.h"
#include "platform/walking/entry_move.h"
#include "platform/walking/entry_move_p.h"
#include "platform/walking/path_walk_level_posix_p.h"
#include "platform/walking/rename_failure_posix_p.h"

namespace platform {

bool MoveEntry(PathWalk& walk, std::string_view from, std::string_view to, std::string& reason) {
  const MovePaths paths = MovePathsOf(from, to);
  Presence why = Presence::Unknown;
  std::string fromName;
  const PathWalk::Level* fromLevel = walk.Parent(paths.from, fromName, why);
  if (!fromLevel) return RenameFailure(reason, why == Presence::Absent ? ENOENT : EACCES);
  // Held on its own: the walk's levels serve the new path next.
  const UniqueFd fromDir(fcntl(fromLevel->fd.Get(), F_DUPFD_CLOEXEC, 0));
  if (!fromDir.Valid()) return RenameFailure(reason, errno);
  struct stat info {};
  if (fstatat(fromDir.Get(), fromName.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return RenameFailure(reason, errno);
  }
  if (S_ISDIR(info.st_mode) != paths.folder)
    return RenameFailure(reason, paths.folder ? ENOTDIR : EISDIR);
  if (!walk.MakeDirectories(paths.toDirectory)) return RenameFailure(reason, EACCES);
  std::string toName;
  const PathWalk::Level* toLevel = walk.Parent(paths.to, toName, why);
  if (!toLevel) return RenameFailure(reason, why == Presence::Absent ? ENOENT : EACCES);
  if (!RenameNoReplace(fromDir.Get(), fromName.c_str(), toLevel->fd.Get(), toName.c_str())) {
    return RenameFailure(reason, errno);
  }
  // The levels the walk kept open below the folder now lie at its new path: they are opened
  // afresh by name.
  if (paths.folder) walk.GiveBackLevels();
  return true;
}

}  // namespace platform
