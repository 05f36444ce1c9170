#include "platform/walking/entry_checks_windows_p.h"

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

}  // namespace platform
