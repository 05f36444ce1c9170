/*
 * Goes through a snapshot of the orphan rows on the job's own thread, deletes each file or moves
 * it into the run's versions folder, and queues the matching change of the lists for the window.
 * OrphanMayGo decides for each row whether it may go; a drive guard then has the last word before
 * the disk is touched. The counters that Execute raises are read by the destructor's end step,
 * which turns the list idle and writes the summary.
 */
#include "engine/jobs/orphan_deletion.h"

#include <functional>
#include <memory>
#include <utility>

#include "engine/host/failure_text.h"
#include "engine/host/job_end.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "platform/drives/drive_guard.h"
#include "platform/removing/file_removal.h"
#include "platform/versions/version_names.h"
#include "platform/walking/entry_absence.h"

namespace engine {

// walk_ and versions_ are built from the member frame_, so frame_ must stay declared before them.
// A null versions_ is what later selects plain deletion.
TCancellaOrfaniThread::TCancellaOrfaniThread(TextList& listDaCancellare, TextList& listError,
                                             std::string pathSRC, CounterLabel& labelERROR,
                                             const JobFrame& frame, const VersionsRun& versions)
    : FListDaCancellare(listDaCancellare),
      FListError(listError),
      FPathSRC(std::move(pathSRC)),
      frame_(frame),
      walk_(frame_.drives),
      versions_(versions.On()
                    ? std::make_unique<platform::VersionStore>(frame_.drives, versions.runFolder)
                    : nullptr) {
  labelERROR.SetCaption("Errori in cancellazioni files");
  FListError.Clear();
  FListDaCancellare.SetColour(ListColour::Busy);
  // The pass reads this snapshot because its own queued actions shorten the list on screen.
  orphans_ = RowSnapshot(FListDaCancellare);
}

TCancellaOrfaniThread::~TCancellaOrfaniThread() {
  RunEnd(End{.unit =
                 [this] {
                   FListDaCancellare.SetColour(ListColour::Idle);
                   const JobEndActions step{.nextStep = &frame_.nextStep,
                                            .stoppedStep = &frame_.stoppedStep,
                                            .interrupted = Interrupted()};
                   // Called once the list is idle and before the panels are written, so the texts
                   // below replace what the step may have put there.
                   std::string failure = CallEndStep(step);
                   if (step.interrupted) frame_.statusBar.SetPanel(0, kInterruptedText);
                   frame_.statusBar.SetProgress("");
                   frame_.statusBar.SetPanel(
                       1, JoinedNote(DeletionNote(deleted_, kept_, keptWithoutSourceDir_, failed_),
                                     VersionsNote(versions_ ? versions_->Moved() : 0)));
                   return failure;
                 },
             .idleLook =
                 [this] {
                   FListDaCancellare.SetColour(ListColour::Idle);
                   frame_.statusBar.SetProgress("");
                 }});
}

void TCancellaOrfaniThread::Execute() {
  // Also guards the read of the first row below, which an empty list does not have.
  const int total = orphans_.Count();
  // The orphans are rows of one target drive; a disk that goes away from here on is no longer
  // the one chosen, and nothing more is deleted under its root.
  const platform::DriveGuard guard(frame_.drives, total > 0 ? orphans_.Row(0)[0] : '\0',
                                   frame_.targetWasMounted);
  bool driveLost = false;
  // The 1-based place in the shrinking list, while row counts in the snapshot. With rows A, B, C,
  // where A and C go and B is kept: Delete(0), counter stays 1; B raises it to 2; then Delete(1)
  // hits C.
  int counter = 1;
  // A stop leaves the rows not yet handled in the list, their files in place.
  for (int row = 0; row < total && !Terminated(); ++row) {
    const std::string target(orphans_.Row(row));
    bool sourceDirExists = false;
    std::string reason;
    std::function<void()> show;
    // Without a source drive letter sourceDirExists stays false too, so such rows count among
    // those whose source directory is gone.
    if (!OrphanMayGo(walk_, target, FPathSRC, sourceDirExists)) {
      ++kept_;
      if (!sourceDirExists) ++keptWithoutSourceDir_;
      ++counter;
      // The actions capture counter by value, since the loop may have moved on by the time they
      // run.
      show = [this, counter] { FListDaCancellare.SetItemIndex(counter); };
    } else if (!(driveLost = driveLost || guard.Lost()) &&
               (versions_ ? platform::MoveToVersions(walk_, target, *versions_, reason)
                          : platform::DeleteFileAt(walk_, target, reason))) {
      // The file has already gone when the row's removal is queued, so a row leaves the list only
      // after success.
      ++deleted_;
      show = [this, counter] {
        FListDaCancellare.Delete(counter - 1);
        FListDaCancellare.RepaintNow();
        FListDaCancellare.SetItemIndex(counter);
      };
    } else {
      ++failed_;
      ++counter;
      // Once the disk is lost, driveLost stays true and neither removal is tried, so reason is
      // still empty here.
      if (driveLost) reason = kDriveGoneText;
      show = [this, counter, target, reason = std::move(reason)] {
        FListError.AddWithReason("NON Cancellato: " + target, reason);
        FListError.RepaintNow();
        FListDaCancellare.SetItemIndex(counter);
      };
    }
    if (!Queue(std::move(show))) return;
    // The last row is reported whatever the pace says, so the progress reaches the full total.
    if (pace_.Due() || row + 1 == total) {
      Queue([this, handled = row + 1, total] {
        frame_.statusBar.SetProgress(RowsOfRows(handled, total));
      });
    }
  }
}

void CancellaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc,
                            const VersionsRun& versions) {
  controls.frame.host.Start(std::make_unique<TCancellaOrfaniThread>(
      controls.listBoxDaCancellare, controls.listBoxError, editSrc, controls.labelERROR,
      controls.frame, versions));
}

bool OrphanMayGo(platform::PathWalk& walk, const std::string& target, const std::string& pathSRC,
                 bool& sourceDirExists) {
  // The directory test comes first: on an unplugged source drive every file would seem absent, and
  // its backup would be deleted.
  const std::string source =
      pathSRC.empty() ? std::string() : PathOnDriveReplacingLetter(target, pathSRC);
  sourceDirExists = !source.empty() && DirOfPathExists(walk, source);
  return sourceDirExists && !platform::IsInVersionsFolder(target) &&
         platform::EntryIsAbsent(walk, source);
}

std::string DeletionNote(int deleted, int kept, int keptWithoutSourceDir, int failed) {
  // The bracketed count is part of the kept ones: 3, 2, 1, 1 stands for six rows, not seven.
  return "Cancellati: " + CountToText(deleted) + " - lasciati: " + CountToText(kept) +
         " (cartella sorgente assente: " + CountToText(keptWithoutSourceDir) +
         ") - non cancellati: " + CountToText(failed);
}

}  // namespace engine
