#pragma once
// The directories on the way to a path, held open from the drive's root down while the path is
// used. Held without leave to delete, none of them can be renamed, removed or replaced by a
// link meanwhile, so the path names what was checked. A level below the drive's root that is a
// reparse point (a junction, a symbolic link) is never passed: it may lead off the drive.
// One thread at a time.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/drive_table.h"

namespace platform {

enum class HoldOutcome {
  Held,
  Absent,  // the system said a level does not exist, or a plain file stands there
  Blocked  // a reparse point below the root, no access, an input or network error
};

class HeldLevels {
 public:
  HeldLevels() = default;
  ~HeldLevels();
  HeldLevels(const HeldLevels&) = delete;
  HeldLevels& operator=(const HeldLevels&) = delete;

  // Holds the drive's root and the first levels names of native, each a directory.
  HoldOutcome Hold(const DriveTable::NativePath& native, std::size_t levels);

 private:
  void Release();
  std::vector<HANDLE> handles_;
};

// Whether an entry opened as itself is a reparse point; path is asked as well, and a path that
// cannot be asked counts as one.
bool IsReparsePoint(DWORD openedAttributes, const std::wstring& path);

// Whether an error of the system says that a name does not exist.
bool IsAbsence(DWORD error);

}  // namespace platform
