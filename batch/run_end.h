#pragma once
// The end of a batch run as others see it later: the record of its outcome in the state
// directory and, for a run that failed, a notice on the desktop. Main thread only, after the run.
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/runs/run_record.h"

namespace batch {

// What a run got to know before it ended; a run refused at its start knows little.
struct RunEnd {
  std::time_t started = 0;
  std::string source;          // the source directory text, settled or as given
  char target = 0;             // the target drive's letter; 0 while none could be told
  std::string listsDirectory;  // --lists DIR
  platform::RunCounts counts;
  std::string failure;  // why the run ended early, as the error output said it
  // The target's volume as the run found it before writing; what a run that succeeded leaves
  // in its record for the next one to find again.
  platform::MirrorVolume volume;

  // Takes the target from a target drive text as given ("g", "G:"), when it names a letter.
  void NoteTarget(const std::string& given);
};

// The notice of a failed run: what failed, how many files, where the lists are.
std::string NoticeSummary(const RunEnd& end, int status);
std::string NoticeBody(const RunEnd& end, int status);

// Records the run's outcome (when its target is known) and, when notice is set and the run ended
// with status 1 or 2, shows the notice. Neither ever changes the run's outcome: a record that
// cannot be written is only told on errors.
void FinishRun(const RunEnd& end, int status, bool notice, std::FILE* errors);

}  // namespace batch
