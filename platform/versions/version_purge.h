#pragma once
// The end of old versions: run folders removed once their stamp has aged. Re-entrant.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/drives/drive_table.h"

namespace platform {

class HandleBudget;

// A run folder that stayed, whole or in part, for another reason than a stop.
struct PurgeFailure {
  std::string folder;  // in drive-letter form: "g:\Trovasco32-versioni\2026-12-16 030000\"
  std::string reason;  // the first failure met in it
};

struct PurgeOutcome {
  int removed = 0;                 // run folders that went whole
  std::vector<PurgeFailure> left;  // those that stayed for a failure
  bool stopped = false;            // the stop request ended the purge early
};

// Removes from the versions folder at the root of the drive letter each run folder whose name
// (see RunFolderTime) stands for a time more than days days before now, with everything in it;
// a link in it is removed as a link, never followed, and another file system mounted in it is
// left. Any other entry of the versions folder stays, whatever its age. The open directories it
// keeps count against handles (a budget of its own when null), at any depth. stopRequested is
// asked before every entry: a stop leaves the rest in place, still named as its run, for the next
// purge.
PurgeOutcome PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now,
                           HandleBudget* handles = nullptr,
                           const std::function<bool()>& stopRequested = {});

// What the status bar and the batch's error output tell of a run folder that stayed:
// "versioni scadute non rimosse: g:\Trovasco32-versioni\2026-12-16 030000\ (reason)".
std::string PurgeFailureText(const PurgeFailure& failure);

}  // namespace platform
