#pragma once
// The update pass: copies each source-list file to the target drive when it is missing or older
// there; and its command. Thread contract: command and constructor on the user-interface thread;
// the pass on its own thread, reaching the lists and the window only through hand-overs.
#include <string>

#include "engine/TThread.h"
#include "engine/job_controls.h"
#include "engine/progress_pace.h"
#include "platform/drive_table.h"
#include "platform/file_operations.h"
#include "platform/path_walk.h"

namespace engine {

class TTrovasco final : public TThread {
 public:
  // Starts the pass over listSRC onto the drive text driveTRG (used whole, as a prefix); with
  // cancellaSeCopiati every handled row leaves listSRC. Create with new and keep no pointer.
  TTrovasco(TextList& listSRC, TextList& listCopiati, TextList& listError, std::string driveTRG,
            bool cancellaSeCopiati, CounterLabel& labelContaCopiati, const JobFrame& frame);

  // Creates, from the drive root down, every directory level of the file path `path` that the
  // walk does not find; failures are left for the copy to meet. Any thread, with its own walk.
  static void MakeDirPath(platform::PathWalk& walk, const std::string& path);

 private:
  // What a handled row leaves to show; shown at the start of the next hand-over.
  struct Outcome {
    enum class Kind { None, Copied, Failed } kind = Kind::None;
    std::string row;       // the copied target path or the failed source path
    int removeIndex = -1;  // source row to remove, or -1
  };

  ~TTrovasco() override;
  void Execute() override;
  Outcome HandleRow(const std::string& source, int& counter);
  void Show(const Outcome& outcome);

  TextList& FListError;
  TextList& FListCopiati;
  TextList& FListSRC;
  bool FCancellaSeCopiati;
  std::string FDriveTRG;
  std::string FCorrente;
  CounterLabel& labelContaCopiati_;
  JobFrame frame_;
  platform::PathWalk walk_;  // the pass's way to both drives, kept open for its run
  ProgressPace pace_;
  platform::CopyRun copies_;  // the pass's copies reach the disk together
};

// "Esegui Aggiornamento": starts the pass with the target drive text and the option's state.
void ConfrontaClick(const JobControls& controls, const std::string& editTrg,
                    bool opzCancellaSeCopiati);

}  // namespace engine
