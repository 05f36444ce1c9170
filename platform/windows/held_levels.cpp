#include "platform/windows/held_levels.h"

#include "platform/windows/long_path.h"

namespace platform {

bool IsAbsence(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_DIRECTORY;
}

bool IsReparsePoint(DWORD openedAttributes, const std::wstring& path) {
  if (openedAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
  // Wine opens a Unix symbolic link as what it leads to, and shows it for what it is only in
  // the directory's own view of the name.
  const DWORD named = GetFileAttributesW(path.c_str());
  return named == INVALID_FILE_ATTRIBUTES || (named & FILE_ATTRIBUTE_REPARSE_POINT);
}

HeldLevels::~HeldLevels() { Release(); }

void HeldLevels::Release() {
  for (const HANDLE handle : handles_) CloseHandle(handle);
  handles_.clear();
}

HoldOutcome HeldLevels::Hold(const DriveTable::NativePath& native, std::size_t levels) {
  Release();
  for (std::size_t level = 0; level <= levels && level <= native.names.size(); ++level) {
    // The root may itself be a link (a folder bound to a drive letter); below it, the reparse
    // point is opened as itself, to be refused.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (level == 0 ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const std::wstring path = LongPath(native, level);
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      return IsAbsence(GetLastError()) ? HoldOutcome::Absent : HoldOutcome::Blocked;
    }
    handles_.push_back(handle);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return HoldOutcome::Blocked;
    if (level > 0 && IsReparsePoint(info.dwFileAttributes, path)) return HoldOutcome::Blocked;
    if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      // A root that is no directory is a drive that cannot be opened, not a missing name.
      return level == 0 ? HoldOutcome::Blocked : HoldOutcome::Absent;
    }
  }
  return HoldOutcome::Held;
}

}  // namespace platform
