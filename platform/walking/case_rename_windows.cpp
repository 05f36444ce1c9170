/*
 * Changes an entry's letter case by moving it to a random temporary name and from there to the new
 * name, within one directory. One temporary name is drawn; if the first move fails, the entry
 * keeps its old name and reason tells why.
 */
#include <windows.h>

#include <cstdint>
#include <random>

#include "platform/copying/temp_name.h"
#include "platform/drives/drive_table.h"
#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/case_rename.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {

bool RenameLetterCase(PathWalk& walk, std::string_view dir, std::string_view from,
                      std::string_view to, std::string& reason) {
  Presence why = Presence::Unknown;
  const PathWalk::Level* level = walk.Directory(dir, why);
  if (!level) {
    reason = SystemReason(ERROR_PATH_NOT_FOUND);
    return false;
  }
  const std::wstring oldPath = level->Child(WideText(PathFormNameToNative(from)));
  const std::wstring newPath = level->Child(WideText(PathFormNameToNative(to)));
  std::random_device random;
  // One draw fills the upper 32 bits and the other the lower: an upper 1 and a lower 2 give
  // 0x0000000100000002.
  const std::uint64_t drawn = (static_cast<std::uint64_t>(random()) << 32) | random();
  const std::wstring tempPath = level->Child(WideText(TempName(drawn)));
  // Without MOVEFILE_REPLACE_EXISTING neither step replaces an entry.
  if (!MoveFileExW(oldPath.c_str(), tempPath.c_str(), 0)) {
    reason = SystemReason(GetLastError());
    return false;
  }
  if (!MoveFileExW(tempPath.c_str(), newPath.c_str(), 0)) {
    // Read before the move back, which may set another error.
    reason = SystemReason(GetLastError());
    MoveFileExW(tempPath.c_str(), oldPath.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace platform
