#pragma once
// The real main window over the benchmark's drives, driven as a user drives it: a click on a
// command, then waiting until the workflow has moved on. User-interface thread only.
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/drives/drive_table.h"
#include "ui/test.h"

namespace bench {

struct StepTime {
  double seconds = 0;           // wall-clock, from the click to the next step
  double cpuSeconds = 0;        // processor time of the whole program over the same span
  double windowCpuSeconds = 0;  // processor time of the user-interface thread over the same span
  // How the window answered, from the click until the job had wholly ended: the turns of its
  // event loop seen by a 5 ms probe (none for a step over within 5 ms), the longest wait between
  // two of them, and how many waits took 100 ms or more.
  bool byWindow = false;  // a step of the window's; else the rest does not apply
  int loopTurns = 0;
  std::int64_t longestWaitMs = 0;
  int slowWaits = 0;
};

class WindowDriver {
 public:
  // settingsFile is written first: source d:\usr\, target g, no tips, no automatic target, then
  // moreSettings as they stand (more keys of [Defaults], further sections). As at the program's
  // start, the keys "x.parallel" of its [Drives] section then apply to those drives.
  WindowDriver(platform::DriveTable drives, const std::string& settingsFile,
               const QString& programDirectory, const std::string& moreSettings = "");
  ~WindowDriver();

  TForm1& Form() { return *form_; }

  // Clicks button and returns the time from the click until the workflow's next step; then
  // waits until the job has wholly ended. Throws when the command is disabled, when any window
  // opens (an error message), or when the step does not come within the time limit.
  StepTime ClickUntilNextStep(QPushButton* button);

 private:
  std::unique_ptr<TForm1> form_;
  QTimer dialogWatch_;
  std::string dialogText_;  // the text of a window that opened, which no step should open
};

}  // namespace bench
