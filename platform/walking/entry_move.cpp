// What both systems' moves share: the paths without a folder's closing backslash, and the
// directory that the new path needs.
#include "platform/walking/directory_part.h"
#include "platform/walking/entry_move_p.h"

namespace platform {

MovePaths MovePathsOf(std::string_view from, std::string_view to) {
  MovePaths paths;
  paths.folder = from.ends_with('\\');
  if (paths.folder) from.remove_suffix(1);
  if (to.ends_with('\\')) to.remove_suffix(1);
  paths.from = from;
  paths.to = to;
  paths.toDirectory = DirectoryPart(paths.to);
  // The drive's root is the directory "g:\".
  if (paths.toDirectory.size() == 2) paths.toDirectory += '\\';
  return paths;
}

}  // namespace platform
