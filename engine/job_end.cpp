#include "engine/job_end.h"

#include <exception>

#include "engine/failure_text.h"
#include "engine/probes.h"

namespace engine {

std::string RunJobEnd(const JobEndActions& end) noexcept {
  std::string failure;
  try {
    (*end.nextStep)();
  } catch (...) {
    failure = FailureText(std::current_exception());
  }
  if (end.counter != nullptr) end.counter->SetCaption(CountToText(end.counted->Count()));
  for (TextList* list : end.lists) list->SetColour(ListColour::Idle);
  end.statusBar->SetPanel(0, "in attesa di comandi");
  end.statusBar->SetPanel(1, "");
  return failure;
}

}  // namespace engine
