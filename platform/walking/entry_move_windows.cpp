#include <windows.h>

#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/entry_move.h"
#include "platform/walking/entry_move_p.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

bool Fail(std::string& reason, DWORD error) {
  reason = SystemReason(error);
  return false;
}

}  // namespace

bool MoveEntry(PathWalk& walk, std::string_view from, std::string_view to, std::string& reason) {
  const MovePaths paths = MovePathsOf(from, to);
  // A folder the walk holds open cannot be renamed: it holds only what the move reaches now.
  walk.GiveBackLevels();
  Presence why = Presence::Unknown;
  std::string fromName;
  const PathWalk::Level* fromLevel = walk.Parent(paths.from, fromName, why);
  if (!fromLevel) return Fail(reason, ERROR_PATH_NOT_FOUND);
  const std::wstring fromPath = fromLevel->Child(WideText(fromName));
  const DWORD attributes = GetFileAttributesW(fromPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(reason, GetLastError());
  // A junction or a link is never moved for a folder: it leads elsewhere.
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  if (folder != paths.folder)
    return Fail(reason, paths.folder ? ERROR_DIRECTORY : ERROR_ACCESS_DENIED);
  if (!walk.MakeDirectories(paths.toDirectory)) return Fail(reason, ERROR_PATH_NOT_FOUND);
  std::string toName;
  const PathWalk::Level* toLevel = walk.Parent(paths.to, toName, why);
  if (!toLevel) return Fail(reason, ERROR_PATH_NOT_FOUND);
  // Without MOVEFILE_REPLACE_EXISTING an entry standing at the new path is never replaced.
  if (!MoveFileExW(fromPath.c_str(), toLevel->Child(WideText(toName)).c_str(), 0)) {
    return Fail(reason, GetLastError());
  }
  walk.GiveBackLevels();
  return true;
}

}  // namespace platform
