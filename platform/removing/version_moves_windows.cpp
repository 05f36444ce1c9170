#include <windows.h>

#include "platform/removing/version_moves_windows_p.h"
#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

// The full path where the version of path goes, its folders made; empty (reason set) when not.
std::wstring VersionPlace(std::string_view path, VersionStore& store, std::string& reason) {
  std::string versionName;
  const PathWalk::Level* place = store.Place(path, versionName, reason);
  return place ? place->Child(WideText(versionName)) : std::wstring();
}

bool FailWithLastError(std::string& reason) {
  reason = VersionFailure(SystemReason(GetLastError()));
  return false;
}

}  // namespace

bool MoveEntryToVersions(const std::wstring& entryPath, std::string_view path, VersionStore& store,
                         std::string& reason) {
  const std::wstring version = VersionPlace(path, store, reason);
  if (version.empty()) return false;
  // Without MOVEFILE_REPLACE_EXISTING a version standing there is never replaced.
  if (!MoveFileExW(entryPath.c_str(), version.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return FailWithLastError(reason);
  }
  store.CountMoved();
  return true;
}

bool NameKeepingVersion(const std::wstring& tempPath, const std::wstring& targetPath,
                        std::string_view path, VersionStore& store, std::string& reason) {
  const std::wstring version = VersionPlace(path, store, reason);
  if (version.empty()) return false;
  // The old target goes first, then the new copy takes its free name; a copy that cannot take it
  // gives it back to the old one.
  if (!MoveFileExW(targetPath.c_str(), version.c_str(), MOVEFILE_WRITE_THROUGH)) {
    return FailWithLastError(reason);
  }
  if (MoveFileExW(tempPath.c_str(), targetPath.c_str(), MOVEFILE_WRITE_THROUGH)) {
    store.CountMoved();
    return true;
  }
  const DWORD error = GetLastError();
  MoveFileExW(version.c_str(), targetPath.c_str(), MOVEFILE_WRITE_THROUGH);
  SetLastError(error);
  return FailWithLastError(reason);
}

}  // namespace platform
