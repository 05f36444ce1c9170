#include "platform/entry_absence.h"

#include <windows.h>

#include "platform/windows/held_levels.h"
#include "platform/windows/long_path.h"

namespace platform {

bool EntryIsAbsent(const DriveTable& drives, std::string_view path) {
  const std::optional<DriveTable::NativePath> native = drives.ToNativePath(path);
  if (!native || native->names.empty()) return false;
  // Level by level, so that each answer is about one name and no link is looked through.
  HeldLevels levels;
  switch (levels.Hold(*native, native->names.size() - 1)) {
    case HoldOutcome::Absent:
      return true;
    case HoldOutcome::Blocked:
      return false;
    case HoldOutcome::Held:
      break;
  }
  WIN32_FILE_ATTRIBUTE_DATA info{};
  if (GetFileAttributesExW(LongPath(*native).c_str(), GetFileExInfoStandard, &info)) return false;
  return GetLastError() == ERROR_FILE_NOT_FOUND;
}

}  // namespace platform
