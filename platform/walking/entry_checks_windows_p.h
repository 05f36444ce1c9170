#pragma once
// What the system's answers about one entry mean. For the platform's own implementation files.
#include <windows.h>

#include <string>

namespace platform {

// Whether an error of the system says that a name does not exist.
bool IsAbsence(DWORD error);

// Whether an entry opened as itself is a reparse point (a junction, a symbolic link); path is
// asked as well, and a path that cannot be asked counts as one.
bool IsReparsePoint(DWORD openedAttributes, const std::wstring& path);

}  // namespace platform
