#include "engine/jobs/Trovasco.h"

#include <algorithm>
#include <ctime>
#include <memory>
#include <system_error>
#include <utility>

#include "engine/host/failure_text.h"
#include "engine/host/job_end.h"
#include "engine/host/progress_ticker.h"
#include "engine/moves/move_detection.h"
#include "engine/paths/folded_names.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "engine/update/copy_progress_text.h"
#include "engine/update/row_looks.h"
#include "platform/copying/copies_in_flight.h"
#include "platform/drives/drive_guard.h"
#include "platform/versions/version_purge.h"

namespace engine {

TTrovasco::TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError,
                     std::string driveTRG, bool cancellaSeCopiati, CounterLabel& labelContaCopiati,
                     const JobFrame& frame, VersionsRun versions, CopyMadeHook copyMade)
    : FListError(listError),
      FListCopiati(listCopiati),
      FListSRC(listSRC),
      FCancellaSeCopiati(cancellaSeCopiati),
      FDriveTRG(std::move(driveTRG)),
      labelContaCopiati_(labelContaCopiati),
      frame_(frame),
      copyMade_(std::move(copyMade)),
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
  if (frame_.driveNote && !DriveNote().empty()) frame_.driveNote(DriveNote());
  if (frame_.bytesCopied) frame_.bytesCopied(meter_.Written().load());
  RunEnd(JobEndActions{
      .nextStep = &frame_.nextStep,
      .stoppedStep = &frame_.stoppedStep,
      .counter = &labelContaCopiati_,
      .counted = &FListCopiati,
      .lists = {&FListSRC, &FListError, &FListCopiati},
      .statusBar = &frame_.statusBar,
      .note = JoinedNote(JoinedNote(VersionsNote(versions_ ? versions_->Moved() : 0), purgeNote_),
                         DriveNote())});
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
  const platform::DriveGuard guard(frame_.drives, FDriveTRG.size() == 1 ? FDriveTRG[0] : '\0',
                                   frame_.targetWasMounted);
  // Nothing is purged below a disk that is not there: the folder left behind is another disk's.
  if (versions_ && FDriveTRG.size() == 1 && !guard.Lost() && !PurgeVersions()) return;
  // What was moved on the source is renamed into place before any look: the looks find it current.
  if (frame_.moves && !guard.Lost()) {
    std::vector<MovedRow> moved =
        RenameMoved(frame_.drives, rows_, *frame_.moves, FDriveTRG,
                    frame_.exclusions ? frame_.exclusions->rules : ExclusionRules(), handles_,
                    [this] { return Terminated(); });
    moved_ = static_cast<int>(moved.size());
    copied_ = moved_;
    if (moved_ > 0 && !Queue([this, moved = std::move(moved)] { ShowMoved(FListCopiati, moved); }))
      return;
  }
  if (!guard.Lost()) PlanLetterCase();
  // Onto a drive where every file operation waits for a round trip, several copies and looks
  // are in flight at once; elsewhere the pass copies on its own thread, between its looks. Each
  // row's source and target are looked at ahead, on threads of their own.
  const int inFlight = platform::CopiesInFlight(frame_.drives, FDriveTRG);
  ListedAbsence targetAbsence;
  RowLooks looks = LooksAhead(inFlight, targetAbsence);
  const PassShare pass = ShareOf(guard);
  std::optional<CopyFlight> flight;
  if (inFlight > 1) {
    flight.emplace(
        inFlight, pass, rows_, looks, [this](std::string_view source) { return TargetOf(source); },
        copyMade_);
  }
  // Also after a stop request, the rows handled so far are shown: the lists tell what was done.
  if (!SettleRows(looks, pass, flight ? &*flight : nullptr)) return;
  // The copies take their sources' time stamps, and their names reach the disk, before the pass
  // reports its end; those that did not reach it are failures after all, and those that a stop
  // left unsynced are not copied.
  copies_.Flush();
  QueueLostCopies();
}

RowLooks TTrovasco::LooksAhead(int inFlight, ListedAbsence& targetAbsence) {
  // With copies in flight, a target missing from its directory's listing needs no look of its
  // own.
  return RowLooks(frame_.drives, rows_,
                  {[](std::string_view row, std::string&) { return row; },
                   [this](std::string_view row, std::string& room) {
                     room = TargetOf(row);
                     return std::string_view(room);
                   }},
                  handles_, std::max(inFlight, kLookThreads),
                  inFlight > 1 ? ListedLooks{.path = 1, .absence = &targetAbsence} : ListedLooks{},
                  // The bytes due are known as far as the looks have gone.
                  [this](const RowLook* rowLooks) {
                    if (rowLooks[0].presence == platform::Presence::Found &&
                        !RowCopier::LooksCurrent(rowLooks[0], rowLooks[1])) {
                      meter_.AddDue(rowLooks[0].size);
                    }
                  });
}

PassShare TTrovasco::ShareOf(const platform::DriveGuard& guard) {
  return PassShare{.drives = frame_.drives,
                   .handles = handles_,
                   .copies = copies_,
                   .guard = guard,
                   .driveLost = driveLost_,
                   .stopRequested = [this] { return Terminated(); },
                   .targetKind = FDriveTRG.empty()
                                     ? platform::FileSystemKind::Other
                                     : platform::FileSystemKindOfDrive(frame_.drives, FDriveTRG[0]),
                   .casePlan = casePlan_ ? &*casePlan_ : nullptr};
}

void TTrovasco::PlanLetterCase() {
  if (rows_.Count() == 0) return;
  platform::PathWalk walk(frame_.drives, &handles_);
  const std::string first(rows_.Row(0));
  if (TargetAloneIgnoresCase(walk, DirOfPath(first), DirOfPath(TargetOf(first)), true)) {
    casePlan_.emplace(
        walk, rows_, [this](std::string_view source) { return TargetOf(source); },
        [this] { return Terminated(); });
  }
}

bool TTrovasco::SettleRows(RowLooks& looks, const PassShare& pass, CopyFlight* flight) {
  // Without copies in flight, the pass's own thread copies, and makes room for its copies itself.
  std::optional<RowCopier> own;
  if (!flight) {
    own.emplace(pass,
                [this](platform::CopyRun::Room lacking) { return copies_.MakeRoom(lacking); });
  }
  // The window shows the file being copied while it is copied.
  const auto showCopy = [this] { HandOverSteps(); };
  const int total = rows_.Count();
  meter_.SetRows(0, total);
  // The progress moves on a beat of its own too: the loop waits while a large file is copied.
  const ProgressTicker ticker(kProgressBeat, [this] { return TickProgress(); });
  std::string source;  // the row at hand, its buffer reused from row to row
  for (int row = 0; row < total && !Terminated(); ++row) {
    source = rows_.Row(row);
    steps_.emplace_back(RowStart{counter_, row});
    if (!QueueLostCopies()) return false;
    steps_.emplace_back(Settle(source, flight
                                           ? flight->Take(row, showCopy)
                                           : HandleRow(row, source, looks, pass, *own, showCopy)));
    if (pace_.Due() || row + 1 == total || steps_.size() >= 2 * kRowsPerHandOver) {
      if (!HandOverSteps()) return false;
      meter_.SetRows(row + 1, total);
      Queue([this, copied = copied_] {
        ShowProgress();
        labelContaCopiati_.SetCaption(CountToText(copied));
      });
    }
  }
  return HandOverSteps();
}

bool TTrovasco::PurgeVersions() {
  const platform::PurgeOutcome purge =
      platform::PurgeVersions(frame_.drives, FDriveTRG[0], versionsRun_.days, std::time(nullptr),
                              &handles_, [this] { return Terminated(); });
  if (purge.left.empty()) return !Terminated();
  purgeNote_ = platform::PurgeFailureText(purge.left.front());
  if (purge.left.size() > 1)
    purgeNote_ += " e altre " + CountToText(static_cast<int>(purge.left.size() - 1));
  return Queue([this, left = purge.left] {
    for (const platform::PurgeFailure& failure : left) {
      frame_.statusBar.Warn(platform::PurgeFailureText(failure));
    }
  });
}

std::string TTrovasco::DriveNote() const {
  if (!copies_.PermissionsNotKept() || FDriveTRG.empty()) return {};
  return "il disco " + std::string(1, FDriveTRG[0]) + ": non conserva i permessi dei file";
}

std::string TTrovasco::TargetOf(std::string_view source) const {
  return PathOnDrivePrefixing(source, FDriveTRG);
}

RowCopier::Result TTrovasco::HandleRow(int row, const std::string& source, RowLooks& looks,
                                       const PassShare& pass, RowCopier& own,
                                       const std::function<void()>& showCopy) {
  const RowLook* rowLooks = looks.At(row);
  const RowLook target = casePlan_ ? casePlan_->TargetLook(row, rowLooks[1]) : rowLooks[1];
  if (std::optional<RowCopier::Result> ahead =
          RowCopier::SettledAhead(pass, row, rowLooks[0], target)) {
    return std::move(*ahead);
  }
  // The pass's own copies go one at a time: what the run writes meanwhile is this file's.
  const std::uint64_t size = rowLooks[0].size;
  RowCopier::Result result = own.Handle(source, TargetOf(source), rowLooks[0], target, [&] {
    meter_.BeginFile(size);
    showCopy();
  });
  meter_.EndFile();
  return result;
}

TTrovasco::Outcome TTrovasco::Settle(const std::string& source, RowCopier::Result result) {
  // Once the target's disk is known gone, every row settles as failed for it, even one copied
  // in flight meanwhile: that copy is left uncounted, with the oldest time stamp.
  if (driveLost_) return Failed(source, kDriveGoneText);
  if (result.attempt == RowCopier::Attempt::Failed) return Failed(source, std::move(result.reason));
  Outcome outcome;
  if (result.attempt == RowCopier::Attempt::Copied) {
    copies_.Add(std::move(result.made));
    ++copied_;
    outcome.kind = Outcome::Kind::Copied;
    outcome.row = TargetOf(source);
  }
  if (FCancellaSeCopiati) {
    outcome.removeIndex = counter_ - 1;
  } else {
    ++counter_;
  }
  return outcome;
}

void TTrovasco::ShowProgress() {
  frame_.statusBar.SetProgress(CopyProgressText(meter_.Read(CopyMeter::Clock::now())));
}

bool TTrovasco::TickProgress() {
  // One picture waits at a time: a window that is behind is not handed a pile of them.
  if (tickWaiting_.exchange(true)) return true;
  return Queue([this] {
    tickWaiting_ = false;
    ShowProgress();
  });
}

bool TTrovasco::HandOverSteps() {
  if (steps_.empty()) return true;
  return Queue([this, steps = std::move(steps_)] {
    for (const Step& step : steps) {
      if (const RowStart* start = std::get_if<RowStart>(&step)) {
        FListSRC.SetItemIndex(start->counter);
        frame_.statusBar.SetPanel(1, std::string(rows_.Row(start->row)));
      } else {
        Show(std::get<Outcome>(step));
      }
    }
  });
}

bool TTrovasco::QueueLostCopies() {
  // The rows handled before a lost copy was known show before it.
  if (lostShown_ < lost_.size() && !HandOverSteps()) return false;
  for (; lostShown_ < lost_.size(); ++lostShown_) {
    const platform::LostCopy& copy = lost_[lostShown_];
    // The copied list holds the rows renamed into place, then one row per named copy, in order,
    // less the rows already moved out of it.
    const int copiedRow = static_cast<int>(copy.number - lostShown_) + moved_;
    --copied_;
    const bool backToSource = FCancellaSeCopiati;
    // Back at its sorted place, before the rows still to come.
    if (backToSource) ++counter_;
    if (!Queue([this, copiedRow, backToSource, copy] {
          FListCopiati.Delete(copiedRow);
          if (!copy.stopped) FListError.AddWithReason(copy.source, copy.reason);
          if (backToSource) FListSRC.Add(copy.source);
          FListCopiati.RepaintNow();
          FListError.RepaintNow();
        })) {
      return false;
    }
  }
  return true;
}

TTrovasco::Outcome TTrovasco::Failed(const std::string& source, std::string reason) {
  // A failed row stays in the source list.
  ++counter_;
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
