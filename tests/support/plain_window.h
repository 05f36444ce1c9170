#pragma once
// The window's side of the jobs, all plain and logging into one EventLog: the five lists, the
// three labels, the status bar, a NextStep that logs "NextStep" (and can be made to throw) and the
// end of an interrupted job, which logs "StoppedStep".
// Used on the thread that plays the user-interface thread.
#include <string>

#include "engine/host/job_controls.h"
#include "plain_controls.h"
#include "platform/drives/drive_table.h"

namespace testsupport {

class PlainWindow {
 public:
  PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;

  // The controls bound to drives and to the host that runs the jobs; the drives must outlive
  // every job started with them.
  engine::JobControls Controls(const platform::DriveTable& drives, engine::JobHost& host);

  EventLog log;
  PlainTextList listBoxSRC{log, "SRC", true};
  PlainTextList listBoxTRG{log, "TRG", true};
  PlainTextList listBoxCopiati{log, "Copiati", false};
  PlainTextList listBoxError{log, "Error", false};
  PlainTextList listBoxDaCancellare{log, "DaCancellare", false};
  PlainCounterLabel labelContaCopiati{log, "LabelContaCopiati", "0"};
  PlainCounterLabel labelContaDaCancellare{log, "LabelContaDaCancellare", "0"};
  PlainCounterLabel labelERROR{log, "LabelERROR", "Errori...."};
  PlainStatusSink statusBar{log};
  int nextSteps = 0;
  int stoppedSteps = 0;
  std::string nextStepFailure;  // when not empty, NextStep throws std::runtime_error with it
};

}  // namespace testsupport
