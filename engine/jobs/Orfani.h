#pragma once
// The orphan search: target-list files whose counterpart on the source drive has no entry; and
// its command. Thread contract: command and constructor on the user-interface thread; the search
// on its own thread, reaching the lists and the window only through hand-overs.
#include <string>

#include "engine/host/TThread.h"
#include "engine/host/job_controls.h"
#include "engine/host/progress_pace.h"

namespace engine {

class TOrfaniThread final : public TThread {
 public:
  // Starts the search over listTRG; only the first character of pathSRC, the source drive
  // letter, is used. For the host to start.
  TOrfaniThread(TextList& listTRG, TextList& listDaCancellare, TextList& listError,
                std::string pathSRC, CounterLabel& labelContaDaCancellare, const JobFrame& frame);
  ~TOrfaniThread() override;

 private:
  void Execute() override;

  TextList& FListError;
  TextList& FListDaCancellare;
  TextList& FListTRG;
  std::string FPathSRC;
  CounterLabel& labelContaDaCancellare_;
  JobFrame frame_;
  ProgressPace pace_;
};

// "Ricerca Orfani da cancellare": starts the search with the source directory text.
void CercaOrfaniTRGClick(const JobControls& controls, const std::string& editSrc);

}  // namespace engine
