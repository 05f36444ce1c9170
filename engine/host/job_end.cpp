/*
 * Brings the window to rest after a job: the workflow's step runs first, then the counter, the
 * lists and the status panels are set. An exception from the step is turned into returned text, so
 * the lists still go idle. RunIdleLook does the last part alone.
 */
#include "engine/host/job_end.h"

#include <exception>

#include "engine/host/failure_text.h"
#include "engine/paths/probes.h"

namespace engine {
namespace {

// The lists back to idle, panel 0 waiting (with the entries a scan left out) or interrupted,
// panel 1 given panel1, the progress emptied.
void ShowIdle(const JobEndActions& end, const std::string& panel1) noexcept {
  for (TextList* list : end.lists) list->SetColour(ListColour::Idle);
  if (end.interrupted) {
    end.statusBar->SetPanel(0, kInterruptedText);
  } else {
    std::string idle = "in attesa di comandi";
    // Zero is shown too; only a negative count leaves the text bare.
    if (end.excluded >= 0) idle += " - esclusi: " + CountToText(end.excluded);
    end.statusBar->SetPanel(0, idle);
  }
  end.statusBar->SetPanel(1, panel1);
  end.statusBar->SetProgress("");
}

}  // namespace

std::string CallNextStep(const CompletionCall& nextStep) noexcept {
  try {
    nextStep();
  } catch (...) {
    return FailureText(std::current_exception());
  }
  return std::string();
}

std::string CallEndStep(const JobEndActions& end) noexcept {
  // nextStep must be set for a job that was not interrupted, while stoppedStep may be null.
  if (!end.interrupted) return CallNextStep(*end.nextStep);
  if (end.stoppedStep == nullptr || !*end.stoppedStep) return std::string();
  return CallNextStep(*end.stoppedStep);
}

std::string RunJobEnd(const JobEndActions& end) noexcept {
  std::string failure = CallEndStep(end);
  // A counter needs counted set as well, since its rows are read unchecked.
  if (end.counter != nullptr) end.counter->SetCaption(CountToText(end.counted->Count()));
  ShowIdle(end, end.note);
  return failure;
}

void RunIdleLook(const JobEndActions& end) noexcept { ShowIdle(end, std::string()); }

}  // namespace engine
