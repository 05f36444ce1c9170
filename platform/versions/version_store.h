#pragma once
// Where a run keeps the versions of what it replaces or deletes on one drive: its run folder in
// the versions folder at the drive's root, at each file's path below that root. Thread contract:
// one thread at a time.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"
#include "platform/walking/path_walk.h"

namespace platform {

class VersionStore {
 public:
  // runFolder names the run folder (see RunFolderName); the drive table and the budget, when
  // given, outlive the store; the store's walk keeps its open levels within that budget.
  VersionStore(const DriveTable& drives, std::string runFolder, HandleBudget* handles = nullptr);
  VersionStore(const VersionStore&) = delete;
  VersionStore& operator=(const VersionStore&) = delete;

  const std::string& RunFolder() const { return runFolder_; }

  // The open directory where the version of the drive-letter path goes, its levels made where
  // missing, and the version's native name there; nullptr (reason tells why) when it cannot be
  // reached without following a link or cannot be made. Valid until the next call. For the
  // platform's own operations, which move the entries and count them.
  const PathWalk::Level* Place(std::string_view path, std::string& nativeName, std::string& reason);
  void CountMoved() { ++moved_; }

  // Files moved into the run folder so far.
  int Moved() const { return moved_; }

 private:
  PathWalk walk_;  // the store's own: the operations keep theirs at the file's directory
  std::string runFolder_;
  int moved_ = 0;
};

// The name for a run started at started on the drive letter: its stamp, or with the first
// suffix that no entry of the versions folder bears yet.
std::string FreeRunFolder(const DriveTable& drives, char letter, std::time_t started);

// Why a version could not be kept, for a row's reason.
std::string VersionFailure(const std::string& why);

}  // namespace platform
