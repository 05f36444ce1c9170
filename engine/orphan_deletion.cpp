/*
 * Deletes orphans from the target drive row by row, keeping each one whose source directory is
 * missing or whose source file is not proven absent. CancellaOrfaniTRGClick hands the job to the
 * host; the constructor readies the lists and takes a snapshot of the rows, Execute works through
 * that snapshot and counts the outcomes, and the destructor hands RunEnd the closing steps, which
 * report those counts. Execute changes the lists and the status bar only through queued closures.
 */
#include "engine/orphan_deletion.h"

#include <functional>
#include <memory>
#include <utility>

#include "engine/failure_text.h"
#include "engine/job_end.h"
#include "engine/paths.h"
#include "engine/probes.h"
#include "platform/drive_guard.h"
#include "platform/entry_absence.h"
#include "platform/file_operations.h"

namespace engine {

TCancellaOrfaniThread::TCancellaOrfaniThread(TextList& listDaCancellare, TextList& listError,
                                             std::string pathSRC, CounterLabel& labelERROR,
                                             const JobFrame& frame)
    : FListDaCancellare(listDaCancellare),
      FListError(listError),
      FPathSRC(std::move(pathSRC)),
      frame_(frame),
      walk_(frame_.drives) {
  labelERROR.SetCaption("Errori in cancellazioni files");
  FListError.Clear();
  FListDaCancellare.SetColour(ListColour::Busy);
  // Execute reads its rows from this snapshot, so its row numbers hold while deleted rows leave
  // the visible list.
  orphans_ = RowSnapshot(FListDaCancellare);
}

TCancellaOrfaniThread::~TCancellaOrfaniThread() {
  // The note goes into panel 1 after the next step has been called, so it replaces whatever that
  // step wrote there. The next step's failure is held meanwhile and returned last.
  RunEnd(End{.unit =
                 [this] {
                   FListDaCancellare.SetColour(ListColour::Idle);
                   const std::string failure = CallNextStep(frame_.nextStep);
                   frame_.statusBar.SetProgress("");
                   frame_.statusBar.SetPanel(
                       1, DeletionNote(deleted_, kept_, keptWithoutSourceDir_, failed_));
                   return failure;
                 },
             .idleLook =
                 [this] {
                   FListDaCancellare.SetColour(ListColour::Idle);
                   frame_.statusBar.SetProgress("");
                 }});
}

void TCancellaOrfaniThread::Execute() {
  const int total = orphans_.Count();
  // The orphans are rows of one target drive; a disk that goes away from here on is no longer
  // the one chosen, and nothing more is deleted under its root.
  const platform::DriveGuard guard(frame_.drives, total > 0 ? orphans_.Row(0)[0] : '\0');
  // Once set it stays set: the guard is not asked again, and later rows that would have been
  // deleted count as failed with kDriveGoneText.
  bool driveLost = false;
  // One more than the current row's index in the visible list. It grows for a row that stays, not
  // for a deleted one: with the first of three rows kept it is 2, the second goes by Delete(1),
  // and the third, now at index 1, goes by Delete(1) too.
  int counter = 1;
  for (int row = 0; row < total; ++row) {
    const std::string target(orphans_.Row(row));
    // Only an orphan whose source directory still exists is deleted. Its counterpart is asked
    // for again just before: a source file that is back, or that cannot be looked at, keeps its
    // backup.
    const std::string source =
        FPathSRC.empty() ? std::string() : PathOnDriveReplacingLetter(target, FPathSRC);
    // With an empty FPathSRC source is empty as well, so every row is kept and counted as lacking
    // its source directory.
    const bool sourceDirExists = !source.empty() && DirOfPathExists(walk_, source);
    std::function<void()> show;
    std::string reason;
    if (!sourceDirExists || !platform::EntryIsAbsent(walk_, source)) {
      ++kept_;
      if (!sourceDirExists) ++keptWithoutSourceDir_;
      ++counter;
      show = [this, counter] { FListDaCancellare.SetItemIndex(counter); };
    } else if (!(driveLost = driveLost || guard.Lost()) &&
               platform::DeleteFileAt(walk_, target, reason)) {
      ++deleted_;
      show = [this, counter] {
        FListDaCancellare.Delete(counter - 1);
        FListDaCancellare.RepaintNow();
        FListDaCancellare.SetItemIndex(counter);
      };
    } else {
      ++failed_;
      ++counter;
      if (driveLost) reason = kDriveGoneText;
      show = [this, counter, target, reason = std::move(reason)] {
        FListError.AddWithReason("NON Cancellato: " + target, reason);
        FListError.RepaintNow();
        FListDaCancellare.SetItemIndex(counter);
      };
    }
    if (!Queue(std::move(show))) return;
    // The last row is reported whatever the pace says, so the display can end on "N / N".
    if (pace_.Due() || row + 1 == total) {
      Queue([this, handled = row + 1, total] {
        frame_.statusBar.SetProgress(RowsOfRows(handled, total));
      });
    }
  }
}

void CancellaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc) {
  controls.frame.host.Start(
      std::make_unique<TCancellaOrfaniThread>(controls.listBoxDaCancellare, controls.listBoxError,
                                              editSrc, controls.labelERROR, controls.frame));
}

std::string DeletionNote(int deleted, int kept, int keptWithoutSourceDir, int failed) {
  return "Cancellati: " + CountToText(deleted) + " - lasciati: " + CountToText(kept) +
         " (cartella sorgente assente: " + CountToText(keptWithoutSourceDir) +
         ") - non cancellati: " + CountToText(failed);
}

}  // namespace engine
