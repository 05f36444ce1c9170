#include <windows.h>

#include <string>

#include "platform/removing/file_removal.h"
#include "platform/removing/version_moves_windows_p.h"
#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

void Fail(std::string& reason, std::string text) { reason = std::move(text); }

void FailWithLastError(std::string& reason) { Fail(reason, SystemReason(GetLastError())); }

// The long path of a file that may leave its place; empty, reason telling why, for a read-only
// file, a directory, a missing one or a path not reached without following a link.
std::wstring RemovableEntry(PathWalk& walk, std::string_view path, std::string& reason) {
  if (!NamesFile(path)) {
    Fail(reason, "Percorso di destinazione non valido");
    return {};
  }
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* dir = walk.Parent(path, name, why);
  if (!dir) {
    reason = why == Presence::Absent
                 ? SystemReason(ERROR_PATH_NOT_FOUND)
                 : "Percorso di destinazione non raggiungibile senza seguire un collegamento";
    return {};
  }
  std::wstring nativePath = dir->Child(WideText(name));
  const DWORD attributes = GetFileAttributesW(nativePath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    FailWithLastError(reason);
    return {};
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    Fail(reason, "La destinazione è una cartella");
    return {};
  }
  if (attributes & FILE_ATTRIBUTE_READONLY) {
    Fail(reason, "La destinazione è di sola lettura");
    return {};
  }
  return nativePath;
}

}  // namespace

bool DeleteFileAt(PathWalk& walk, std::string_view path, std::string& reason) {
  const std::wstring nativePath = RemovableEntry(walk, path, reason);
  if (nativePath.empty()) return false;
  // A symbolic link to a file is removed as the link itself.
  if (!DeleteFileW(nativePath.c_str())) {
    FailWithLastError(reason);
    return false;
  }
  return true;
}

bool MoveToVersions(PathWalk& walk, std::string_view path, VersionStore& versions,
                    std::string& reason) {
  const std::wstring nativePath = RemovableEntry(walk, path, reason);
  return !nativePath.empty() && MoveEntryToVersions(nativePath, path, versions, reason);
}

}  // namespace platform
