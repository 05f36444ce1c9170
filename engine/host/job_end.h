#pragma once
// The end of a job, as one unit on the user-interface thread. User-interface thread only.
#include <string>
#include <vector>

#include "engine/host/job_window.h"

namespace engine {

// Status panel 0 at the end of a job that was interrupted.
inline constexpr char kInterruptedText[] = "interrotto";

struct JobEndActions {
  const CompletionCall* nextStep = nullptr;
  // Called in place of nextStep when the job was interrupted (the workflow keeps its step);
  // nothing when null or empty.
  const CompletionCall* stoppedStep = nullptr;
  bool interrupted = false;           // set by the job's end
  CounterLabel* counter = nullptr;    // the job's counter label, or nullptr
  const TextList* counted = nullptr;  // the list whose row count the counter shows
  std::vector<TextList*> lists{};     // back to idle, in this order
  StatusSink* statusBar = nullptr;
  // A scan under exclusion rules: how many entries they left out, shown after panel 0's idle
  // text; -1 for every other job, whose idle text stays as it is.
  int excluded = -1;
  std::string note{};  // what status panel 1 keeps at the end (empty: nothing)
};

// NextStep, the counter, the lists back to idle, status panel 0 "in attesa di comandi" (with
// " - esclusi: N" after a scan under rules), panel 1 given the note and the progress emptied. A
// failing NextStep does not stop the rest: its text is returned (else ""). An interrupted job
// takes stoppedStep in place of NextStep, and panel 0 says "interrotto".
std::string RunJobEnd(const JobEndActions& end) noexcept;

// The lists back to idle and the status bar emptied, with no step taken: the end of a job that
// never ran.
void RunIdleLook(const JobEndActions& end) noexcept;

// NextStep alone: the text of its failure, else "".
std::string CallNextStep(const CompletionCall& nextStep) noexcept;

// The workflow's part of a job's end: NextStep, or stoppedStep for an interrupted job; the text
// of its failure, else "".
std::string CallEndStep(const JobEndActions& end) noexcept;

}  // namespace engine
