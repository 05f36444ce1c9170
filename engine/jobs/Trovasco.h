#pragma once
// The update pass: copies each source-list file to the target drive when it is missing or older
// there; and its command. Thread contract: command and constructor on the user-interface thread;
// the pass on its own thread, reaching the lists and the window only through hand-overs.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/host/TThread.h"
#include "engine/host/job_controls.h"
#include "engine/host/progress_pace.h"
#include "engine/jobs/versions_run.h"
#include "engine/rows/row_snapshot.h"
#include "engine/update/case_plan.h"
#include "engine/update/copy_flight.h"
#include "engine/update/copy_meter.h"
#include "engine/update/row_copier.h"
#include "engine/update/row_looks.h"
#include "platform/copying/copy_run.h"
#include "platform/drives/drive_guard.h"
#include "platform/system/handle_budget.h"
#include "platform/walking/path_walk.h"

namespace engine {

class TTrovasco final : public TThread {
 public:
  // Starts the pass over listSRC onto the drive text driveTRG (used whole, as a prefix); with
  // cancellaSeCopiati every handled row leaves listSRC. With versions on, the replaced targets go
  // into their run folder, and the run folders that have aged are removed first. Onto a drive
  // that keeps several copies in flight, copyMade runs on the copying thread after each copy.
  // For the host to start.
  TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError, std::string driveTRG,
            bool cancellaSeCopiati, CounterLabel& labelContaCopiati, const JobFrame& frame,
            VersionsRun versions = {}, CopyMadeHook copyMade = {});
  ~TTrovasco() override;

  // Creates, from the drive root down, every directory level of the file path `path` that the
  // walk does not find; failures are left for the copy to meet. True when the directory then
  // stands. Any thread, with its own walk.
  static bool MakeDirPath(platform::PathWalk& walk, const std::string& path);

 private:
  // What a handled row shows once it is settled, in the source list's order.
  struct Outcome {
    enum class Kind { None, Copied, Failed } kind = Kind::None;
    std::string row;       // the copied target path or the failed source path
    std::string reason;    // why it failed
    int removeIndex = -1;  // source row to remove, or -1
  };
  // A row taken up: its place in the window's list (which handled rows may have left) becomes the
  // highlight, its file the status bar's.
  struct RowStart {
    int counter = 0;
    int row = 0;  // in rows_
  };
  // One window step of the pass: a row taken up, or the outcome of the row taken up last.
  using Step = std::variant<RowStart, Outcome>;

  void Execute() override;
  // Removes the run folders that have aged, asking the stop request between entries; tells the
  // status bar each one that stayed. False when the pass is to end.
  bool PurgeVersions();
  // The looks at each row's source and target, ahead of the pass, on as many threads as copies
  // in flight, and at least kLookThreads.
  RowLooks LooksAhead(int inFlight, ListedAbsence& targetAbsence);
  // On a local disk a look waits for nothing but the processor: the pass with nothing to copy
  // waits for its looks, so they go on several threads even where one copy is in flight.
  static constexpr int kLookThreads = 4;
  // What the pass's copiers share, under the guard of the target's disk.
  PassShare ShareOf(const platform::DriveGuard& guard);
  // Onto a target that ignores letter case from a source that does not, names are matched to the
  // source's before any look or copy; asked once, where the first row goes.
  void PlanLetterCase();
  // Takes the rows up in the source list's order, each settled by the flight when copies are in
  // flight, else here; shows each; false when the program closes.
  bool SettleRows(RowLooks& looks, const PassShare& pass, CopyFlight* flight);
  std::string TargetOf(std::string_view source) const;
  // What the pass found its target cannot keep, for the status bar at its end; empty for none.
  std::string DriveNote() const;
  // What row row came to, handled on the pass's own thread by own (without copies in flight);
  // showCopy runs just before its copy.
  RowCopier::Result HandleRow(int row, const std::string& source, RowLooks& looks,
                              const PassShare& pass, RowCopier& own,
                              const std::function<void()>& showCopy);
  // The outcome of a handled row, in the source list's order: a copy made in flight is counted
  // into the run now.
  Outcome Settle(const std::string& source, RowCopier::Result result);
  Outcome Failed(const std::string& source, std::string reason);
  void Show(const Outcome& outcome);
  // The progress as the meter reads now, into the status bar. Serving thread.
  void ShowProgress();
  // Hands ShowProgress over unless one is waiting still; false when the program closes. Any
  // thread.
  bool TickProgress();
  // Hands the steps gathered so far to the window as one action; false when the program closes.
  bool HandOverSteps();
  // Moves the rows of the copies that did not reach the disk from the copied list to the error
  // list, and takes those that a stop left unsynced out of it (and, with the option, puts both
  // back into the source list); false when the program closes.
  bool QueueLostCopies();

  TextList& FListError;
  TextList& FListCopiati;
  TextList& FListSRC;
  bool FCancellaSeCopiati;
  std::string FDriveTRG;
  RowSnapshot rows_;  // the source list as the pass found it; read by the window's steps too
  std::optional<CasePlan> casePlan_;  // onto a target that ignores letter case only
  std::vector<Step> steps_;           // gathered, not yet handed over
  int counter_ = 1;                   // the next row's place in the window's list, 1-based
  int copied_ = 0;                    // rows settled as copied, less those lost since
  CounterLabel& labelContaCopiati_;
  JobFrame frame_;
  // What the pass, its looks, its copies and its versions keep open, within the process's
  // open-file limit; declared before them, so that it outlives them.
  platform::HandleBudget handles_;
  ProgressPace pace_;
  CopyMeter meter_;                       // before the copies, which count into it
  std::atomic<bool> tickWaiting_{false};  // a TickProgress action is handed over, not yet run
  CopyMadeHook copyMade_;
  std::atomic<bool> driveLost_{false};    // a copier found the target's disk gone
  std::vector<platform::LostCopy> lost_;  // handed over by the copies, not yet shown
  std::size_t lostShown_ = 0;             // lost copies whose rows have left the copied list
  int moved_ = 0;  // rows renamed into place at the start: the first rows of the copied list
  VersionsRun versionsRun_;
  std::string purgeNote_;  // the run folders the purge left, for the end's note
  std::unique_ptr<platform::VersionStore> versions_;  // null with versions off
  // The pass's copies reach the disk together; an end request stops the copy under way.
  platform::CopyRun copies_{[this] { return Terminated(); },
                            [this](const platform::LostCopy& copy) { lost_.push_back(copy); },
                            &handles_, versions_.get(), &meter_.Written()};
};

// "Esegui Aggiornamento": starts the pass with the target drive text, the option's state and the
// run's versions.
void ConfrontaClick(const JobControls& controls, const std::string& editTrg,
                    bool opzCancellaSeCopiati, const VersionsRun& versions = {});

}  // namespace engine
