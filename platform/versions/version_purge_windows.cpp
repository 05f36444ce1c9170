/*
 * Removes the expired run folders from the versions folder at one drive's root. PurgeVersions
 * finds that folder through a walk, lists it once, filters the entries by name, age and kind, and
 * hands each remaining one to a single RunFolderRemoval. That object keeps a stack of directories
 * still to empty instead of recursing, and works on past a failure below the run folder, reporting
 * the first reason only. A stop request is looked at between entries, so what was deleted before
 * it stays deleted.
 */
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/system_reason_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/versions/run_folder_end_p.h"
#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

struct Entry {
  std::wstring name;
  DWORD attributes = 0;
};

// The entries of the directory (long path) but "." and "..", read whole so that no search stays
// open while they are handled. 0, or the error that cut the listing short.
DWORD ListEntries(const std::wstring& directory, std::vector<Entry>& entries) {
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW((directory + L"\\*").c_str(), FindExInfoBasic, &found,
                                         FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError();
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back({name, found.dwFileAttributes});
  } while (FindNextFileW(search, &found));
  // Read before FindClose, which may set another error. On a failure midway the entries gathered
  // so far stay in the vector.
  const DWORD error = GetLastError();
  FindClose(search);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

// Removes one run folder depth first, at any depth, holding no handle from one entry to the
// next. A junction or a symbolic link is removed as itself, never followed; read-only files go
// too.
class RunFolderRemoval {
 public:
  using End = RunFolderEnd;

  explicit RunFolderRemoval(const std::function<bool()>& stopRequested)
      : stopRequested_(stopRequested) {}

  // With Left, reason tells the first failure.
  End Remove(const std::wstring& folder, std::string& reason) {
    levels_.clear();
    reason_.clear();
    const End end = RemoveAll(folder);
    levels_.clear();
    reason = reason_;
    return end;
  }

 private:
  struct Level {
    std::wstring path;
    std::vector<Entry> entries;  // still to handle
  };

  // Works on the last level until it is empty, then removes its directory. For a run folder
  // holding a\b.txt the order is: enter the folder, enter a, delete b.txt, remove a, remove the
  // folder.
  End RemoveAll(const std::wstring& folder) {
    if (!Enter(folder)) return End::Left;
    while (!levels_.empty()) {
      if (stopRequested_ && stopRequested_()) return End::Stopped;
      Level& level = levels_.back();
      if (level.entries.empty()) {
        // A directory that kept something (a failure below was noted) stays.
        if (!RemoveDirectoryW(level.path.c_str())) FailWithLastError();
        levels_.pop_back();
        continue;
      }
      const Entry entry = std::move(level.entries.back());
      level.entries.pop_back();
      // Built before Enter runs: Enter may grow levels_, after which level no longer refers to a
      // valid element.
      const std::wstring path = level.path + L"\\" + entry.name;
      if (entry.attributes & FILE_ATTRIBUTE_READONLY) {
        // DeleteFileW refuses a read-only file, so the bit is cleared first: attributes 0x21
        // become 0x20.
        SetFileAttributesW(path.c_str(), entry.attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
      }
      if (!(entry.attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        if (!DeleteFileW(path.c_str())) FailWithLastError();
      } else if (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        if (!RemoveDirectoryW(path.c_str())) FailWithLastError();
      } else {
        // A listing that fails here only notes the reason, and the loop goes on with the other
        // entries.
        Enter(path);
      }
    }
    return reason_.empty() ? End::Removed : End::Left;
  }

  bool Enter(const std::wstring& path) {
    Level level{path, {}};
    if (const DWORD error = ListEntries(path, level.entries); error != 0) {
      Fail(SystemReason(error));
      return false;
    }
    // Pushed only after a whole listing, so a directory whose listing was cut short has nothing
    // deleted from it.
    levels_.push_back(std::move(level));
    return true;
  }

  void FailWithLastError() {
    const DWORD error = GetLastError();
    // An entry that is already gone counts as removed.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) Fail(SystemReason(error));
  }

  void Fail(std::string text) {
    if (reason_.empty()) reason_ = std::move(text);
  }

  // Held by reference, so the callable must outlive this object.
  const std::function<bool()>& stopRequested_;
  std::vector<Level> levels_;
  std::string reason_;
};

}  // namespace

PurgeOutcome PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now,
                           HandleBudget* handles, const std::function<bool()>& stopRequested) {
  PurgeOutcome outcome;
  if (days <= 0) return outcome;
  PathWalk walk(drives, handles);
  const std::string versionsText = std::string(1, letter) + ":\\" + kVersionsFolderName + "\\";
  Presence why = Presence::Unknown;
  const PathWalk::Level* versions = walk.Directory(versionsText, why);
  if (!versions) return outcome;
  std::vector<Entry> entries;
  if (const DWORD error = ListEntries(versions->path, entries); error != 0) {
    // Noted but not final: the run folders listed before the error are still handled below.
    outcome.left.push_back({versionsText, SystemReason(error)});
  }
  RunFolderRemoval removal(stopRequested);
  for (const Entry& entry : entries) {
    const std::string name = Utf8Text(entry.name);
    const std::optional<std::time_t> stamp = RunFolderTime(name);
    // The stamp is tested first because the next test dereferences it; files and links are passed
    // over whatever their name.
    if (!stamp || !RunFolderExpired(*stamp, days, now) ||
        !(entry.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      continue;
    }
    std::string reason;
    const RunFolderEnd end = removal.Remove(versions->Child(entry.name), reason);
    if (!CountRunFolder(outcome, end, versionsText + name + "\\", std::move(reason))) {
      return outcome;
    }
  }
  return outcome;
}

}  // namespace platform
