#include <windows.h>

#include <string>

#include "platform/system/wide_text_windows.h"
#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

// Calls visit(name, found) for each entry of the directory (long path) but "." and "..".
template <typename Visit>
void ForEachEntry(const std::wstring& directory, Visit visit) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") visit(name, found);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

// Removes the directory with everything in it. A junction or a symbolic link is removed as
// itself, never followed; read-only files go too.
bool RemoveTree(const std::wstring& directory) {
  ForEachEntry(directory, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
    const std::wstring path = directory + L"\\" + name;
    const DWORD attributes = found.dwFileAttributes;
    if (attributes & FILE_ATTRIBUTE_READONLY) {
      SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      DeleteFileW(path.c_str());
    } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      RemoveDirectoryW(path.c_str());
    } else {
      RemoveTree(path);
    }
  });
  return RemoveDirectoryW(directory.c_str()) != 0;
}

}  // namespace

int PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now) {
  if (days <= 0) return 0;
  PathWalk walk(drives);
  Presence why = Presence::Unknown;
  const PathWalk::Level* versions =
      walk.Directory(std::string(1, letter) + ":\\" + kVersionsFolderName + "\\", why);
  if (!versions) return 0;
  int removed = 0;
  ForEachEntry(versions->path, [&](const std::wstring& name, const WIN32_FIND_DATAW& found) {
    const std::optional<std::time_t> stamp = RunFolderTime(Utf8Text(name));
    const DWORD attributes = found.dwFileAttributes;
    if (!stamp || !RunFolderExpired(*stamp, days, now) ||
        !(attributes & FILE_ATTRIBUTE_DIRECTORY) || (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return;
    }
    if (RemoveTree(versions->Child(name))) ++removed;
  });
  return removed;
}

}  // namespace platform
