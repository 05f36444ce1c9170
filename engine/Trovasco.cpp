#include "engine/Trovasco.h"

#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/failure_text.h"
#include "engine/job_end.h"
#include "engine/paths.h"
#include "engine/probes.h"
#include "engine/row_looks.h"
#include "platform/file_entry.h"
#include "platform/file_operations.h"
#include "platform/version_purge.h"

namespace engine {

TTrovasco::TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError,
                     std::string driveTRG, bool cancellaSeCopiati, CounterLabel& labelContaCopiati,
                     const JobFrame& frame, VersionsRun versions)
    : FListError(listError),
      FListCopiati(listCopiati),
      FListSRC(listSRC),
      FCancellaSeCopiati(cancellaSeCopiati),
      FDriveTRG(std::move(driveTRG)),
      labelContaCopiati_(labelContaCopiati),
      frame_(frame),
      walk_(std::in_place, frame_.drives, &handles_),
      versionsRun_(std::move(versions)),
      versions_(versionsRun_.On() ? std::make_unique<platform::VersionStore>(
                                        frame_.drives, versionsRun_.runFolder, &handles_)
                                  : nullptr) {
  FListSRC.SetColour(ListColour::Busy);
  FListError.SetColour(ListColour::Busy);
  FListCopiati.SetColour(ListColour::Busy);
  frame_.statusBar.SetPanel(0, "Aggiornamento files in corso...");
}

TTrovasco::~TTrovasco() {
  RunEnd(JobEndActions{.nextStep = &frame_.nextStep,
                       .counter = &labelContaCopiati_,
                       .counted = &FListCopiati,
                       .lists = {&FListSRC, &FListError, &FListCopiati},
                       .statusBar = &frame_.statusBar,
                       .note = VersionsNote(versions_ ? versions_->Moved() : 0)});
}

void TTrovasco::Execute() {
  if (!Synchronize([&] {
        FListError.Clear();
        FListCopiati.Clear();
        rows_ = RowSnapshot(FListSRC);
      })) {
    return;
  }
  // The guard is taken now: a disk that goes away from here on is no longer the one chosen.
  const platform::DriveGuard guard(frame_.drives, FDriveTRG.size() == 1 ? FDriveTRG[0] : '\0');
  if (versions_ && FDriveTRG.size() == 1) {
    platform::PurgeVersions(frame_.drives, FDriveTRG[0], versionsRun_.days, std::time(nullptr));
  }
  const int total = rows_.Count();
  // Each row's source and target are looked at ahead, on two threads.
  RowLooks looks(frame_.drives, rows_,
                 {[](std::string_view row, std::string&) { return row; },
                  [this](std::string_view row, std::string& room) {
                    room = PathOnDrivePrefixing(row, FDriveTRG);
                    return std::string_view(room);
                  }},
                 handles_);
  int counter = 1;
  int copied = 0;
  Outcome previous;
  for (int row = 0; row < total && !Terminated(); ++row) {
    FCorrente = rows_.Row(row);
    steps_.push_back(RowStep{std::move(previous), counter, row});
    if (!QueueLostCopies(counter, copied)) break;
    // Once the target's disk has gone, nothing more is looked at or written under its root.
    if (driveLost_) {
      previous = Failed(FCorrente, kDriveGoneText, counter);
    } else {
      const RowLook* rowLooks = looks.At(row);
      previous = HandleRow(FCorrente, rowLooks[0], rowLooks[1], guard, counter);
    }
    if (previous.kind == Outcome::Kind::Copied) ++copied;
    if (pace_.Due() || row + 1 == total || steps_.size() >= kRowsPerHandOver) {
      if (!HandOverSteps()) break;
      Queue([this, handled = row + 1, total, copied] {
        frame_.statusBar.SetProgress(RowsOfRows(handled, total));
        labelContaCopiati_.SetCaption(CountToText(copied));
      });
    }
  }
  if (!HandOverSteps() || !Queue([this, shown = std::move(previous)] { Show(shown); })) return;
  // The copies take their sources' time stamps before the pass reports its end; those whose data
  // did not reach the disk are failures after all.
  copies_.Flush();
  QueueLostCopies(counter, copied);
}

bool TTrovasco::HandOverSteps() {
  if (steps_.empty()) return !Terminated();
  return Queue([this, steps = std::move(steps_)] {
    for (const RowStep& step : steps) {
      Show(step.shown);
      FListSRC.SetItemIndex(step.counter);
      frame_.statusBar.SetPanel(1, std::string(rows_.Row(step.row)));
    }
  });
}

bool TTrovasco::QueueLostCopies(int& counter, int& copied) {
  // The rows handled before a lost copy was known show before it.
  if (lostShown_ < lost_.size() && !HandOverSteps()) return false;
  for (; lostShown_ < lost_.size(); ++lostShown_) {
    const platform::LostCopy& copy = lost_[lostShown_];
    // The copied list holds one row per named copy, in order, less the rows already moved.
    const int copiedRow = static_cast<int>(copy.number - lostShown_);
    --copied;
    const bool backToSource = FCancellaSeCopiati;
    // Back at its sorted place, before the rows still to come.
    if (backToSource) ++counter;
    if (!Queue([this, copiedRow, backToSource, copy] {
          FListCopiati.Delete(copiedRow);
          FListError.AddWithReason(copy.source, copy.reason);
          if (backToSource) FListSRC.Add(copy.source);
          FListCopiati.RepaintNow();
          FListError.RepaintNow();
        })) {
      return false;
    }
  }
  return true;
}

TTrovasco::Outcome TTrovasco::HandleRow(const std::string& source, const RowLook& sourceLook,
                                        const RowLook& targetLook,
                                        const platform::DriveGuard& guard, int& counter) {
  const std::string target = PathOnDrivePrefixing(source, FDriveTRG);
  std::string reason;
  Attempt attempt = TryRow(source, sourceLook, target, targetLook, guard, reason);
  // A directory kept open may have been removed or replaced meanwhile: the row goes once more
  // from the drives' roots, level by level, before it fails.
  if (attempt == Attempt::Failed && !driveLost_ && !Terminated()) {
    walk_.emplace(frame_.drives, &handles_);
    madeDirectory_.clear();
    const RowLook sourceAgain = LookAtPath(*walk_, source, entry_);
    attempt =
        TryRow(source, sourceAgain, target, LookAtPath(*walk_, target, entry_), guard, reason);
  }
  if (attempt == Attempt::Failed) return Failed(source, std::move(reason), counter);
  Outcome outcome;
  if (attempt == Attempt::Copied) {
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

TTrovasco::Attempt TTrovasco::TryRow(const std::string& source, const RowLook& look,
                                     const std::string& target, const RowLook& targetLook,
                                     const platform::DriveGuard& guard, std::string& reason) {
  // A source gone since the scan has no time stamp to compare: it is reported, never copied.
  if (look.presence != platform::Presence::Found) {
    reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
    return Attempt::Failed;
  }
  // A directory that this pass made holds nothing the pass did not put there: no target is
  // looked for in it.
  const bool inMadeDirectory = !madeDirectory_.empty() && DirOfPath(target) == madeDirectory_;
  const platform::Presence found =
      inMadeDirectory ? platform::Presence::Absent : targetLook.presence;
  // A target that cannot be looked at (a link on a level, no access), or a link or directory
  // standing in for a plain file, would let its time stamp hide a missing copy: the row fails.
  constexpr std::uint32_t kNoPlainFile = platform::kDirectory | platform::kSystem;
  if (found == platform::Presence::Unknown ||
      (found == platform::Presence::Found && (targetLook.attributes & kNoPlainFile) &&
       !(look.attributes & kNoPlainFile))) {
    reason = "Destinazione non raggiungibile, o un collegamento o una cartella";
    return Attempt::Failed;
  }
  if (found == platform::Presence::Found && !IsNewer(look.time, targetLook.time)) {
    return Attempt::Current;
  }
  if (guard.Lost()) {
    driveLost_ = true;
    reason = kDriveGoneText;
    return Attempt::Failed;
  }
  if (!inMadeDirectory) {
    const std::string directory = DirOfPath(target);
    platform::Presence why = platform::Presence::Unknown;
    const bool missing = !walk_->Directory(directory, why) && why == platform::Presence::Absent;
    if (MakeDirPath(*walk_, target) && missing) madeDirectory_ = directory;
  }
  // The window shows the file being copied while it is copied.
  HandOverSteps();
  if (!copies_.Copy(*walk_, source, target, &reason)) return Attempt::Failed;
  return Attempt::Copied;
}

TTrovasco::Outcome TTrovasco::Failed(const std::string& source, std::string reason, int& counter) {
  // A failed row stays in the source list.
  ++counter;
  Outcome outcome;
  outcome.kind = Outcome::Kind::Failed;
  outcome.row = source;
  outcome.reason = std::move(reason);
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
      FListError.AddWithReason(outcome.row, outcome.reason);
      FListError.RepaintNow();
      break;
    case Outcome::Kind::None:
      if (outcome.removeIndex >= 0) FListSRC.Delete(outcome.removeIndex);
      break;
  }
}

bool TTrovasco::MakeDirPath(platform::PathWalk& walk, const std::string& path) {
  // The walk goes down the levels of the directory part from the drive root and creates each
  // one it does not find, at any depth.
  return walk.MakeDirectories(DirOfPath(path));
}

void ConfrontaClick(const JobControls& controls, const std::string& editTrg,
                    bool opzCancellaSeCopiati, const VersionsRun& versions) {
  controls.frame.host.Start(std::make_unique<TTrovasco>(
      controls.listBoxSRC, controls.listBoxCopiati, controls.listBoxError, editTrg,
      opzCancellaSeCopiati, controls.labelContaCopiati, controls.frame, versions));
}

}  // namespace engine
