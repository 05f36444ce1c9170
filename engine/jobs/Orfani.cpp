#include "engine/jobs/Orfani.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/job_end.h"
#include "engine/paths/folded_names.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "engine/rows/row_snapshot.h"
#include "engine/update/row_looks.h"
#include "platform/versions/version_names.h"
#include "platform/walking/file_entry.h"

namespace engine {

TOrfaniThread::TOrfaniThread(TextList& listTRG, TextList& listDaCancellare, TextList& listError,
                             std::string pathSRC, CounterLabel& labelContaDaCancellare,
                             const JobFrame& frame)
    : FListError(listError),
      FListDaCancellare(listDaCancellare),
      FListTRG(listTRG),
      FPathSRC(std::move(pathSRC)),
      labelContaDaCancellare_(labelContaDaCancellare),
      frame_(frame) {
  FListTRG.SetColour(ListColour::Busy);
  FListError.SetColour(ListColour::Busy);
  FListDaCancellare.SetColour(ListColour::Busy);
  frame_.statusBar.SetPanel(0, "Aggiornamento files in corso...");
}

TOrfaniThread::~TOrfaniThread() {
  RunEnd(JobEndActions{.nextStep = &frame_.nextStep,
                       .stoppedStep = &frame_.stoppedStep,
                       .counter = &labelContaDaCancellare_,
                       .counted = &FListDaCancellare,
                       .lists = {&FListTRG, &FListError, &FListDaCancellare},
                       .statusBar = &frame_.statusBar});
}

void TOrfaniThread::Execute() {
  RowSnapshot rows;
  if (!Synchronize([&] {
        FListError.Clear();
        FListDaCancellare.Clear();
        rows = RowSnapshot(FListTRG);
      })) {
    return;
  }
  const int total = rows.Count();
  // Without a source drive letter no counterpart can be named, so no file is called an orphan.
  platform::HandleBudget handles;
  RowLooks counterparts(frame_.drives, rows, {[this](std::string_view target, std::string& room) {
                          room = FPathSRC.empty() ? std::string()
                                                  : PathOnDriveReplacingLetter(target, FPathSRC);
                          return std::string_view(room);
                        }},
                        handles);
  // Onto a target that ignores letter case from a source that does not, a target file whose
  // source stands under a name that differs from its own only in case is that file's backup.
  platform::PathWalk walk(frame_.drives, &handles);
  const bool caseBlind =
      total > 0 && !FPathSRC.empty() &&
      TargetAloneIgnoresCase(walk, DirOfPath(FPathSRC), DirOfPath(rows.Row(0)), false);
  FoldedNames sourceNames;
  std::string standing;
  // Per row: its index shown, and an orphan's path (empty for a row with a counterpart).
  struct Step {
    int counter;
    std::string orphan;
  };
  std::vector<Step> steps;
  int orphans = 0;
  // The steps gathered so far, to the window; with the progress when due.
  const auto handOver = [&](bool progressDue, int handled) {
    return Queue([this, steps = std::exchange(steps, {}), progressDue, handled, total, orphans] {
      for (const Step& step : steps) {
        FListTRG.SetItemIndex(step.counter);
        if (step.orphan.empty()) continue;
        FListDaCancellare.Add(step.orphan);
        FListDaCancellare.RepaintNow();
      }
      if (!progressDue) return;
      frame_.statusBar.SetProgress(RowsOfRows(handled, total));
      labelContaDaCancellare_.SetCaption(CountToText(orphans));
    });
  };
  int counter = 1;
  // A stop ends the search at the next row.
  for (; counter <= total && !Terminated(); ++counter) {
    // A look that finds nothing is not proof enough: the file is an orphan only when the system
    // says its counterpart does not exist, so no unreadable source costs its backup. What the
    // versions folder keeps is no orphan.
    const std::string_view target = rows.Row(counter - 1);
    const bool orphan =
        counterparts.At(counter - 1)->presence == platform::Presence::Absent &&
        !platform::IsInVersionsFolder(target) &&
        (!caseBlind || sourceNames.FindPath(walk, PathOnDriveReplacingLetter(target, FPathSRC),
                                            standing) == FoldedNames::Standing::Absent);
    steps.push_back({counter, orphan ? std::string(target) : std::string()});
    if (orphan) ++orphans;
    const bool progressDue = pace_.Due() || counter == total;
    if (!progressDue && steps.size() < kRowsPerHandOver) continue;
    if (!handOver(progressDue, counter)) return;
  }
  // After a stop the orphans found so far are listed too.
  if (!steps.empty()) handOver(true, counter - 1);
}

void CercaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc) {
  controls.frame.host.Start(std::make_unique<TOrfaniThread>(
      controls.listBoxTRG, controls.listBoxDaCancellare, controls.listBoxError, editSrc,
      controls.labelContaDaCancellare, controls.frame));
}

}  // namespace engine
