#pragma once
// The update pass: copies each source-list file to the target drive when it is missing or older
// there; and its command. Thread contract: command and constructor on the user-interface thread;
// the pass on its own thread, reaching the lists and the window only through hand-overs.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/TThread.h"
#include "engine/job_controls.h"
#include "engine/progress_pace.h"
#include "engine/row_looks.h"
#include "engine/row_snapshot.h"
#include "engine/versions_run.h"
#include "platform/drive_guard.h"
#include "platform/drive_table.h"
#include "platform/file_entry.h"
#include "platform/file_operations.h"
#include "platform/handle_budget.h"
#include "platform/path_walk.h"

namespace engine {

class TTrovasco final : public TThread {
 public:
  // Starts the pass over listSRC onto the drive text driveTRG (used whole, as a prefix); with
  // cancellaSeCopiati every handled row leaves listSRC. With versions on, the replaced targets go
  // into their run folder, and the run folders that have aged are removed first. For the host to
  // start.
  TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError, std::string driveTRG,
            bool cancellaSeCopiati, CounterLabel& labelContaCopiati, const JobFrame& frame,
            VersionsRun versions = {});
  ~TTrovasco() override;

  // Creates, from the drive root down, every directory level of the file path `path` that the
  // walk does not find; failures are left for the copy to meet. True when the directory then
  // stands. Any thread, with its own walk.
  static bool MakeDirPath(platform::PathWalk& walk, const std::string& path);

 private:
  // What a handled row leaves to show; shown at the start of the next hand-over.
  struct Outcome {
    enum class Kind { None, Copied, Failed } kind = Kind::None;
    std::string row;       // the copied target path or the failed source path
    std::string reason;    // why it failed
    int removeIndex = -1;  // source row to remove, or -1
  };

  // What one attempt at a row came to.
  enum class Attempt { Current, Copied, Failed };

  // One row's window work: it shows what the previous row left, then this row's place and file.
  struct RowStep {
    Outcome shown;
    int counter = 0;  // the row's place in the window's list, which handled rows may have left
    int row = 0;      // in rows_
  };

  void Execute() override;
  Outcome HandleRow(const std::string& source, const RowLook& sourceLook, const RowLook& targetLook,
                    const platform::DriveGuard& guard, int& counter);
  Attempt TryRow(const std::string& source, const RowLook& look, const std::string& target,
                 const RowLook& targetLook, const platform::DriveGuard& guard, std::string& reason);
  Outcome Failed(const std::string& source, std::string reason, int& counter);
  void Show(const Outcome& outcome);
  // Hands the steps gathered so far to the window as one action; false when the program closes.
  bool HandOverSteps();
  // Moves the rows of the copies whose data did not reach the disk from the copied list to the
  // error list (and, with the option, back into the source list); false when the program closes.
  bool QueueLostCopies(int& counter, int& copied);

  TextList& FListError;
  TextList& FListCopiati;
  TextList& FListSRC;
  bool FCancellaSeCopiati;
  std::string FDriveTRG;
  std::string FCorrente;
  RowSnapshot rows_;  // the source list as the pass found it; read by the window's steps too
  std::vector<RowStep> steps_;  // gathered, not yet handed over
  platform::FileEntry entry_;   // room for what the second try's looks find
  CounterLabel& labelContaCopiati_;
  JobFrame frame_;
  // What the pass, its looks, its copies and its versions keep open, within the process's
  // open-file limit; declared before them, so that it outlives them.
  platform::HandleBudget handles_;
  // The pass's way to both drives, kept open for its run; made afresh for a row's second try.
  std::optional<platform::PathWalk> walk_;
  std::string madeDirectory_;  // the last target directory that this walk made
  ProgressPace pace_;
  bool driveLost_ = false;                // the target's disk went away during the pass
  std::vector<platform::LostCopy> lost_;  // handed over by the copies, not yet shown
  std::size_t lostShown_ = 0;             // lost copies whose rows have left the copied list
  VersionsRun versionsRun_;
  std::unique_ptr<platform::VersionStore> versions_;  // null with versions off
  // The pass's copies reach the disk together; an end request stops the copy under way.
  platform::CopyRun copies_{[this] { return Terminated(); },
                            [this](const platform::LostCopy& copy) { lost_.push_back(copy); },
                            &handles_, versions_.get()};
};

// "Esegui Aggiornamento": starts the pass with the target drive text, the option's state and the
// run's versions.
void ConfrontaClick(const JobControls& controls, const std::string& editTrg,
                    bool opzCancellaSeCopiati, const VersionsRun& versions = {});

}  // namespace engine
