/*
 * Runs the next step first, keeps its failure as text, then resets the window's controls whatever
 * came of it.
 */
#include "engine/job_end.h"

#include <exception>

#include "engine/failure_text.h"
#include "engine/probes.h"

namespace engine {

std::string CallNextStep(const CompletionCall& nextStep) noexcept {
  try {
    // An empty nextStep throws std::bad_function_call, which also comes back as text.
    nextStep();
  } catch (...) {
    return FailureText(std::current_exception());
  }
  return std::string();
}

std::string RunJobEnd(const JobEndActions& end) noexcept {
  const std::string failure = CallNextStep(*end.nextStep);
  // A counter needs counted set too.
  if (end.counter != nullptr) end.counter->SetCaption(CountToText(end.counted->Count()));
  for (TextList* list : end.lists) list->SetColour(ListColour::Idle);
  end.statusBar->SetPanel(0, "in attesa di comandi");
  end.statusBar->SetPanel(1, end.note);
  end.statusBar->SetProgress("");
  return failure;
}

}  // namespace engine
