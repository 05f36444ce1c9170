#pragma once
// The orphan deletion: deletes the listed orphans whose source directory still exists, files
// only; and its command. It runs as a job, so the window paints and refuses input while it
// runs. Thread contract: command and constructor on the user-interface thread; the deletion on
// its own thread, reaching the lists and the window only through hand-overs.
#include <memory>
#include <string>

#include "engine/host/TThread.h"
#include "engine/host/job_controls.h"
#include "engine/host/progress_pace.h"
#include "engine/jobs/versions_run.h"
#include "engine/rows/row_snapshot.h"
#include "platform/versions/version_store.h"
#include "platform/walking/path_walk.h"

namespace engine {

class TCancellaOrfaniThread final : public TThread {
 public:
  // Sets the error heading, empties the error list, turns the orphan list busy and starts the
  // deletion over the orphan list's rows; only the first character of pathSRC, the source drive
  // letter, is used (with none, nothing is deleted). With versions on, the orphans are moved
  // into their run folder instead. For the host to start.
  TCancellaOrfaniThread(TextList& listDaCancellare, TextList& listError, std::string pathSRC,
                        CounterLabel& labelERROR, const JobFrame& frame,
                        const VersionsRun& versions = {});
  ~TCancellaOrfaniThread() override;

 private:
  void Execute() override;

  TextList& FListDaCancellare;
  TextList& FListError;
  std::string FPathSRC;
  JobFrame frame_;
  platform::PathWalk walk_;  // the deletion's way to both drives, kept open for its run
  std::unique_ptr<platform::VersionStore> versions_;  // null with versions off
  RowSnapshot orphans_;                               // the orphan list at the press
  ProgressPace pace_;
  int deleted_ = 0;
  int kept_ = 0;
  int keptWithoutSourceDir_ = 0;
  int failed_ = 0;
};

// "Cancella Files Orfani": deleted rows leave the orphan list, failures go into the error list as
// "NON Cancellato: " rows; at the end the orphan list turns idle, NextStep runs and status panel
// 1 tells how many were deleted, kept (and of these how many because their source directory is
// gone), and not deleted, then how many went into the versions folder.
void CancellaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc,
                            const VersionsRun& versions = {});

// The guard: whether the orphan target may go, with pathSRC (its first letter) naming the source
// drive. Its source directory must exist and its source be absent at this moment: a source file
// that is back, or that cannot be looked at, keeps its backup. sourceDirExists tells which held.
// Files in the versions folder never go.
bool OrphanMayGo(platform::PathWalk& walk, const std::string& target, const std::string& pathSRC,
                 bool& sourceDirExists);

// That note: "Cancellati: 3 - lasciati: 2 (cartella sorgente assente: 1) - non cancellati: 1".
std::string DeletionNote(int deleted, int kept, int keptWithoutSourceDir, int failed);

}  // namespace engine
