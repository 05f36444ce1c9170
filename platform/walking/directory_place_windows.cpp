#include <windows.h>

#include <algorithm>
#include <string_view>

#include "platform/system/unique_handle_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/directory_place.h"
#include "platform/walking/long_path_windows.h"

namespace platform {
namespace {

// The path the system resolves an open directory to (junctions, links and mounted folders
// followed), in the given form; empty when it cannot tell.
std::wstring FinalPath(HANDLE directory, DWORD form) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(directory, path.data(), static_cast<DWORD>(path.size()), form);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(length + 1);
  }
}

// "\\?\Volume{...}\usr\a" gives the volume "\\?\Volume{...}" and the names; a share that has no
// volume name ("\\?\UNC\srv\share\usr") gives its names alone.
DirectoryPlace PlaceOfFinalPath(std::wstring_view path) {
  DirectoryPlace place;
  constexpr std::wstring_view kLong = L"\\\\?\\";
  if (path.starts_with(kLong)) path.remove_prefix(kLong.size());
  std::size_t at = 0;
  if (path.starts_with(L"Volume{")) {
    at = std::min(path.find(L'\\'), path.size());
    place.fileSystem = Utf8Text(path.substr(0, at));
  }
  while (at < path.size()) {
    const std::size_t end = std::min(path.find(L'\\', at), path.size());
    if (end > at) place.names.push_back(Utf8Text(path.substr(at, end - at)));
    at = end + 1;
  }
  return place;
}

}  // namespace

std::optional<DirectoryPlace> PlaceOfDirectory(const DriveTable::NativePath& directory) {
  for (std::size_t levels = directory.names.size() + 1; levels-- > 0;) {
    const UniqueHandle held(CreateFileW(LongPath(directory, levels).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    if (!held.Valid()) {
      // Not there yet: the level above tells.
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) continue;
      return std::nullopt;
    }
    std::wstring path = FinalPath(held.Get(), VOLUME_NAME_GUID | FILE_NAME_NORMALIZED);
    if (path.empty()) path = FinalPath(held.Get(), VOLUME_NAME_DOS | FILE_NAME_NORMALIZED);
    if (path.empty()) return std::nullopt;
    DirectoryPlace place = PlaceOfFinalPath(path);
    place.names.insert(place.names.end(),
                       directory.names.begin() + static_cast<std::ptrdiff_t>(levels),
                       directory.names.end());
    return place;
  }
  return std::nullopt;
}

}  // namespace platform
