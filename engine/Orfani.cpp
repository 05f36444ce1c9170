#include "engine/Orfani.h"

#include <optional>
#include <utility>

#include "engine/job_end.h"
#include "engine/paths.h"
#include "engine/probes.h"
#include "platform/entry_absence.h"
#include "platform/file_entry.h"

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
  Start();
}

TOrfaniThread::~TOrfaniThread() {
  SynchronizeEnd([this] {
    return RunJobEnd({.nextStep = &frame_.nextStep,
                      .counter = &labelContaDaCancellare_,
                      .counted = &FListDaCancellare,
                      .lists = {&FListTRG, &FListError, &FListDaCancellare},
                      .statusBar = &frame_.statusBar});
  });
}

void TOrfaniThread::Execute() {
  int rows = 0;
  if (!Synchronize([&] {
        FListError.Clear();
        FListDaCancellare.Clear();
        rows = FListTRG.Count();
      })) {
    return;
  }
  // One hand-over per row: it appends the previous row's orphan, then reads this row.
  std::optional<std::string> orphan;
  const auto showOrphan = [&] {
    if (!orphan) return;
    FListDaCancellare.Add(*orphan);
    FListDaCancellare.RepaintNow();
  };
  for (int counter = 1; counter <= rows; ++counter) {
    std::string target;
    bool rowLeft = false;
    const bool handedOver = Synchronize([&] {
      showOrphan();
      // The count was taken once; a list emptied meanwhile ends the search instead of reading
      // past its end.
      rowLeft = counter <= FListTRG.Count();
      if (!rowLeft) return;
      FListTRG.SetItemIndex(counter);
      target = FListTRG.Row(counter - 1);
    });
    if (!handedOver) return;
    orphan.reset();
    if (!rowLeft) break;
    // Without a source drive letter no counterpart can be named, so no file is called an orphan.
    if (FPathSRC.empty()) continue;
    // A probe that finds nothing is not proof enough: the file is an orphan only when the
    // system says its counterpart does not exist, so no unreadable source costs its backup.
    const std::string source = PathOnDriveReplacingLetter(target, FPathSRC);
    platform::FileEntry entry;
    if (!FindEntry(frame_.drives, source, entry) &&
        platform::EntryIsAbsent(frame_.drives, source)) {
      orphan = std::move(target);
    }
  }
  if (orphan) Synchronize(showOrphan);
}

void CercaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc) {
  new TOrfaniThread(controls.listBoxTRG, controls.listBoxDaCancellare, controls.listBoxError,
                    editSrc, controls.labelContaDaCancellare, controls.frame);
}

}  // namespace engine
