#include "engine/orphan_deletion.h"

#include "engine/paths.h"
#include "engine/probes.h"
#include "platform/entry_absence.h"
#include "platform/file_operations.h"

namespace engine {

void CancellaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc) {
  TextList& orphans = controls.listBoxDaCancellare;
  TextList& errors = controls.listBoxError;
  const platform::DriveTable& drives = controls.frame.drives;
  controls.labelERROR.SetCaption("Errori in cancellazioni files");
  errors.Clear();
  orphans.SetColour(ListColour::Busy);
  int counter = 1;
  while (counter <= orphans.Count()) {
    const std::string target = orphans.Row(counter - 1);
    // Only an orphan whose source directory still exists is deleted; without a source drive
    // letter no source directory can be named. Its counterpart is asked for again just before:
    // a source file that is back, or that cannot be looked at, keeps its backup.
    const std::string source =
        editSrc.empty() ? std::string() : PathOnDriveReplacingLetter(target, editSrc);
    const bool sourceDirExists = !source.empty() && DirOfPathExists(drives, source);
    if (!sourceDirExists || !platform::EntryIsAbsent(drives, source)) {
      ++counter;
    } else if (platform::DeleteFileAt(drives, target)) {
      orphans.Delete(counter - 1);
      orphans.RepaintNow();
    } else {
      ++counter;
      errors.Add("NON Cancellato: " + target);
      errors.RepaintNow();
    }
    orphans.SetItemIndex(counter);
  }
  orphans.SetColour(ListColour::Idle);
  controls.frame.nextStep();
}

}  // namespace engine
