#include "engine/job_end.h"

#include <exception>

#include "engine/failure_text.h"
#include "engine/probes.h"

namespace engine {

std::string CallNextStep(const CompletionCall& nextStep) noexcept {
  try {
    nextStep();
  } catch (...) {
    return FailureText(std::current_exception());
  }
  return std::string();
}

std::string RunJobEnd(const JobEndActions& end) noexcept {
  const std::string failure = CallNextStep(*end.nextStep);
  if (end.counter != nullptr) end.counter->SetCaption(CountToText(end.counted->Count()));
  RunIdleLook(end);
  return failure;
}

void RunIdleLook(const JobEndActions& end) noexcept {
  for (TextList* list : end.lists) list->SetColour(ListColour::Idle);
  std::string idle = "in attesa di comandi";
  if (end.excluded >= 0) idle += " - esclusi: " + CountToText(end.excluded);
  end.statusBar->SetPanel(0, idle);
  end.statusBar->SetPanel(1, "");
  end.statusBar->SetProgress("");
}

}  // namespace engine
