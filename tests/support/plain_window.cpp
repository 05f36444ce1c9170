#include "plain_window.h"

#include <stdexcept>

namespace testsupport {

PlainWindow::PlainWindow() = default;

engine::JobControls PlainWindow::Controls(const platform::DriveTable& drives,
                                          engine::JobHost& host) {
  // The step is logged and counted before nextStepFailure is thrown, so a test sees the step even
  // when it fails.
  engine::JobFrame frame{host, drives, statusBar, [this] {
                           log.Add("NextStep");
                           ++nextSteps;
                           if (!nextStepFailure.empty()) throw std::runtime_error(nextStepFailure);
                         }};
  frame.stoppedStep = [this] {
    log.Add("StoppedStep");
    ++stoppedSteps;
  };
  return engine::JobControls{
      frame,        listBoxSRC,          listBoxTRG,        listBoxCopiati,
      listBoxError, listBoxDaCancellare, labelContaCopiati, labelContaDaCancellare,
      labelERROR};
}

}  // namespace testsupport
