#pragma once
// Files written away from their final name and given it only once complete, so a reader never
// sees a half written one. Paths in the long form. Re-entrant.
#include <windows.h>

#include <string>
#include <string_view>

#include "platform/system/unique_handle_windows.h"

namespace platform {

// Creates a new, empty file under a unique temporary name (see temp_name.h) in directory, open
// for writing, with the given attributes; its full path goes to path. An invalid handle when it
// cannot be created (GetLastError tells why).
UniqueHandle CreateTempFile(const std::wstring& directory, DWORD attributes, std::wstring& path);

// Writes the whole of data; false (GetLastError tells why) when it cannot.
bool WriteAll(HANDLE file, std::string_view data);

// Removes a file that CreateTempFile made, whatever attributes it has taken since.
void RemoveTempFile(const std::wstring& path);

// Removes from directory the files (never directories) whose names IsTempName admits: what a
// copy cut short by a crash left behind.
void RemoveStrayTempFiles(const std::wstring& directory);

}  // namespace platform
