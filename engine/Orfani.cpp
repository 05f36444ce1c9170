/*
 * Goes through the target list on a job thread and gathers the files whose counterpart on the
 * source drive is known to be absent. The constructor prepares the lists and starts the thread,
 * Execute works on a snapshot of the rows, and the destructor hands the end of the job to the
 * interface thread. Lists and labels are changed through Synchronize or Queue while the job runs,
 * so the loop itself touches none of them.
 */
#include "engine/Orfani.h"

#include <functional>
#include <utility>

#include "engine/job_end.h"
#include "engine/paths.h"
#include "engine/probes.h"
#include "engine/row_snapshot.h"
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
      frame_(frame),
      walk_(frame_.drives) {
  FListTRG.SetColour(ListColour::Busy);
  FListError.SetColour(ListColour::Busy);
  FListDaCancellare.SetColour(ListColour::Busy);
  frame_.statusBar.SetPanel(0, "Aggiornamento files in corso...");
  // This comes last because the job may finish and delete the object at any moment after it.
  Start();
}

TOrfaniThread::~TOrfaniThread() {
  // Run deletes the object on the job thread, so the end work is passed to the interface thread
  // from here, while the members it refers to still exist.
  SynchronizeEnd([this] {
    return RunJobEnd({.nextStep = &frame_.nextStep,
                      .counter = &labelContaDaCancellare_,
                      .counted = &FListDaCancellare,
                      .lists = {&FListTRG, &FListError, &FListDaCancellare},
                      .statusBar = &frame_.statusBar});
  });
}

void TOrfaniThread::Execute() {
  RowSnapshot rows;
  // The old results are cleared and the rows taken in one action, so later changes to the list do
  // not disturb the loop. False means the job is to stop, and nothing has been read.
  if (!Synchronize([&] {
        FListError.Clear();
        FListDaCancellare.Clear();
        rows = RowSnapshot(FListTRG);
      })) {
    return;
  }
  const int total = rows.Count();
  int orphans = 0;
  for (int counter = 1; counter <= total; ++counter) {
    const std::string_view target = rows.Row(counter - 1);
    // Without a source drive letter no counterpart can be named, so no file is called an orphan.
    // A probe that finds nothing is not proof enough: the file is an orphan only when the system
    // says its counterpart does not exist, so no unreadable source costs its backup.
    bool orphan = false;
    if (!FPathSRC.empty()) {
      const std::string source = PathOnDriveReplacingLetter(target, FPathSRC);
      orphan = platform::EntryIsAbsent(walk_, source);
    }
    std::function<void()> show = [this, counter] { FListTRG.SetItemIndex(counter); };
    if (orphan) {
      ++orphans;
      // The row is copied because target is only a view into the snapshot, which may be gone when
      // the queued action runs. The counter is captured by value for a similar reason: the loop
      // has moved on by then.
      show = [this, counter, row = std::string(target)] {
        FListTRG.SetItemIndex(counter);
        FListDaCancellare.Add(row);
        FListDaCancellare.RepaintNow();
      };
    }
    if (!Queue(std::move(show))) return;
    // Progress is shown at a limited pace, but the last row always counts as due, so the final
    // figures appear even when the pace would hold them back.
    if (pace_.Due() || counter == total) {
      Queue([this, counter, total, orphans] {
        frame_.statusBar.SetProgress(RowsOfRows(counter, total));
        labelContaDaCancellare_.SetCaption(CountToText(orphans));
      });
    }
  }
}

void CercaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc) {
  // Nobody keeps the pointer: the job deletes itself when it ends.
  new TOrfaniThread(controls.listBoxTRG, controls.listBoxDaCancellare, controls.listBoxError,
                    editSrc, controls.labelContaDaCancellare, controls.frame);
}

}  // namespace engine
