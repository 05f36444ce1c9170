#pragma once
// The outcome of the last batch run of each target drive, kept in a small file of its own per
// target in the state directory, so that a later look (a monitor, a login script, the window at
// its start) can tell whether the scheduled mirror still works. Re-entrant; two runs writing the
// record of one target at once cannot happen (a run holds the target's lock).
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/runs/mirror_volume.h"

namespace platform {

// Exit statuses of a batch run.
inline constexpr int kAllDone = 0;
inline constexpr int kSomeRowsFailed = 1;
inline constexpr int kUsageError = 2;  // a usage or settings error: nothing was touched
inline constexpr int kStopped = 130;

// What a run's summary tells.
struct RunCounts {
  int read = 0;  // files of the source list after its scan
  int copied = 0;
  int failed = 0;   // error rows: failed copies and deletions
  int orphans = 0;  // found by the search
  int deleted = 0;
  int keptByGuard = 0;  // orphans left: their source directory is gone or their source is back
  int excluded = -1;    // entries both scans left out; -1 without exclusion rules
};

struct RunRecord {
  char target = 0;  // the target drive's letter, lower case
  std::time_t started = 0;
  std::time_t ended = 0;
  std::string source;  // the source directory text, "d:\usr\"; empty when none was settled
  int status = 0;      // the run's exit status
  RunCounts counts;
  std::string listsDirectory;   // where --lists wrote the lists; empty without it
  std::string failure;          // why the run stopped short, when it says so
  std::time_t lastSuccess = 0;  // end of the last run that ended with status 0; 0 when none
  // The target's volume at that run: for a run that ends with status 0, the one it found.
  MirrorVolume lastSuccessVolume;
};

// Writes the record of record.target into directory (created when missing), whole, in one
// step. lastSuccess is worked out: this run's end when it ended with status 0, else what the
// target's previous record held; so is lastSuccessVolume, the one given or the previous one. False,
// with reason telling why, when it could not be written.
bool WriteRunRecord(const std::string& directory, RunRecord record, std::string& reason);

// The record of one target; nothing when there is none or it cannot be read.
std::optional<RunRecord> ReadRunRecord(const std::string& directory, char target);

// Every target's record, in the order of the letters.
std::vector<RunRecord> ReadRunRecords(const std::string& directory);

// A week without a good run is when users say they would have wanted to know: the age at which
// the window marks the last scheduled run, and --batch-status's unless told otherwise.
inline constexpr int kStaleDays = 7;

// Whether the target wants a look: its last run did not end with status 0, or no run has
// succeeded within maxAgeDays before now.
bool NeedsAttention(const RunRecord& record, std::time_t now, int maxAgeDays);

// "15/12/2026 03:00", in local time.
std::string LocalDateTimeText(std::time_t time);

// How the run ended, in a few words: "riuscito", "3 errori", "interrotto", "non avviato".
std::string OutcomeText(const RunRecord& record);

}  // namespace platform
