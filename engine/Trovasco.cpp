#include "engine/Trovasco.h"

#include <utility>

#include "engine/job_end.h"
#include "engine/paths.h"
#include "engine/probes.h"
#include "engine/row_snapshot.h"
#include "platform/file_entry.h"
#include "platform/file_operations.h"

namespace engine {

TTrovasco::TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError,
                     std::string driveTRG, bool cancellaSeCopiati, CounterLabel& labelContaCopiati,
                     const JobFrame& frame)
    : FListError(listError),
      FListCopiati(listCopiati),
      FListSRC(listSRC),
      FCancellaSeCopiati(cancellaSeCopiati),
      FDriveTRG(std::move(driveTRG)),
      labelContaCopiati_(labelContaCopiati),
      frame_(frame),
      walk_(frame_.drives) {
  FListSRC.SetColour(ListColour::Busy);
  FListError.SetColour(ListColour::Busy);
  FListCopiati.SetColour(ListColour::Busy);
  frame_.statusBar.SetPanel(0, "Aggiornamento files in corso...");
  Start();
}

TTrovasco::~TTrovasco() {
  SynchronizeEnd([this] {
    return RunJobEnd({.nextStep = &frame_.nextStep,
                      .counter = &labelContaCopiati_,
                      .counted = &FListCopiati,
                      .lists = {&FListSRC, &FListError, &FListCopiati},
                      .statusBar = &frame_.statusBar});
  });
}

void TTrovasco::Execute() {
  RowSnapshot rows;
  if (!Synchronize([&] {
        FListError.Clear();
        FListCopiati.Clear();
        rows = RowSnapshot(FListSRC);
      })) {
    return;
  }
  // One queued action per row: it shows what the previous row left, then this row's place and
  // file. The counter is the row's place in the window's list, which handled rows may have left.
  const int total = rows.Count();
  int counter = 1;
  int copied = 0;
  Outcome previous;
  for (int row = 0; row < total; ++row) {
    FCorrente = rows.Row(row);
    const bool handedOver =
        Queue([this, shown = std::move(previous), counter, current = FCorrente] {
          Show(shown);
          FListSRC.SetItemIndex(counter);
          frame_.statusBar.SetPanel(1, current);
        });
    if (!handedOver) break;
    previous = HandleRow(FCorrente, counter);
    if (previous.kind == Outcome::Kind::Copied) ++copied;
    if (pace_.Due() || row + 1 == total) {
      Queue([this, handled = row + 1, total, copied] {
        frame_.statusBar.SetProgress(RowsOfRows(handled, total));
        labelContaCopiati_.SetCaption(CountToText(copied));
      });
    }
  }
  Queue([this, shown = std::move(previous)] { Show(shown); });
  // The copies take their sources' time stamps before the pass reports its end.
  copies_.Flush();
}

TTrovasco::Outcome TTrovasco::HandleRow(const std::string& source, int& counter) {
  Outcome outcome;
  platform::FileEntry sourceEntry;
  // A source gone since the scan has no time stamp to compare: it is reported, never copied.
  if (!FindEntry(walk_, source, sourceEntry)) {
    outcome.kind = Outcome::Kind::Failed;
    outcome.row = source;
    ++counter;
    return outcome;
  }
  const std::string target = PathOnDrivePrefixing(source, FDriveTRG);
  platform::FileEntry targetEntry;
  const platform::Presence found = walk_.Look(target, targetEntry);
  // A target that cannot be looked at (a link on a level, no access), or a link or directory
  // standing in for a plain file, would let its time stamp hide a missing copy: the row fails.
  constexpr std::uint32_t kNoPlainFile = platform::kDirectory | platform::kSystem;
  if (found == platform::Presence::Unknown ||
      (found == platform::Presence::Found && (targetEntry.attributes & kNoPlainFile) &&
       !(sourceEntry.attributes & kNoPlainFile))) {
    outcome.kind = Outcome::Kind::Failed;
    outcome.row = source;
    ++counter;
    return outcome;
  }
  const bool due =
      found == platform::Presence::Absent || IsNewer(sourceEntry.time, targetEntry.time);
  if (due) {
    MakeDirPath(walk_, target);
    if (!copies_.Copy(walk_, source, target)) {
      outcome.kind = Outcome::Kind::Failed;
      outcome.row = source;
      ++counter;
      return outcome;
    }
    outcome.kind = Outcome::Kind::Copied;
    outcome.row = target;
  }
  if (FCancellaSeCopiati) {
    outcome.removeIndex = counter - 1;
  } else {
    ++counter;
  }
  return outcome;
}

void TTrovasco::Show(const Outcome& outcome) {
  switch (outcome.kind) {
    case Outcome::Kind::Copied:
      FListCopiati.Add(outcome.row);
      if (outcome.removeIndex >= 0) FListSRC.Delete(outcome.removeIndex);
      FListCopiati.RepaintNow();
      break;
    case Outcome::Kind::Failed:
      FListError.Add(outcome.row);
      FListError.RepaintNow();
      break;
    case Outcome::Kind::None:
      if (outcome.removeIndex >= 0) FListSRC.Delete(outcome.removeIndex);
      break;
  }
}

void TTrovasco::MakeDirPath(platform::PathWalk& walk, const std::string& path) {
  // The walk goes down the levels of the directory part from the drive root and creates each
  // one it does not find, at any depth.
  walk.MakeDirectories(DirOfPath(path));
}

void ConfrontaClick(const JobControls& controls, const std::string& editTrg,
                    bool opzCancellaSeCopiati) {
  new TTrovasco(controls.listBoxSRC, controls.listBoxCopiati, controls.listBoxError, editTrg,
                opzCancellaSeCopiati, controls.labelContaCopiati, controls.frame);
}

}  // namespace engine
