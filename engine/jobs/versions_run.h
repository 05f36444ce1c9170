#pragma once
// What a run keeps of the files it replaces or deletes on the target drive: a plain value that
// the window (or the batch run) makes when the update pass starts, and that each job copies at
// its start. Re-entrant.
#include <ctime>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"

namespace engine {

struct VersionsRun {
  int days = 0;           // how long versions are kept; 0: none, files are replaced and deleted
  std::string runFolder;  // the run's folder in the versions folder ("2026-12-16 030000")

  bool On() const { return days > 0 && !runFolder.empty(); }
};

// The versions of a run started at started onto the target drive text driveTrg (its first
// letter): with days above 0, a run folder name that the drive's versions folder does not hold
// yet; else versions off.
VersionsRun StartVersionsRun(const platform::DriveTable& drives, std::string_view driveTrg,
                             int days, std::time_t started);

// What the status bar adds when files went into the versions folder: "in versioni: 12"; empty
// for none.
std::string VersionsNote(int moved);

// Two notes of status panel 1 one after the other, " - " between them when both are there.
std::string JoinedNote(const std::string& first, const std::string& second);

}  // namespace engine
