#include "window_driver.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "memory.h"
#include "platform/copying/copies_in_flight.h"
#include "platform/settings/profile_file.h"
#include "support/loop_delay_probe.h"

namespace bench {
namespace {

constexpr auto kStepLimit = std::chrono::hours(2);

}  // namespace

WindowDriver::WindowDriver(platform::DriveTable drives, const std::string& settingsFile,
                           const QString& programDirectory, const std::string& moreSettings) {
  std::ofstream(settingsFile) << "[Defaults]\nSrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\n"
                                 "ShowAutoTRG=0\nShowCancellaSeCopiati=1\n"
                              << moreSettings;
  std::vector<platform::Drive> withSettings = drives.Drives();
  platform::ApplyCopiesInFlight(platform::ProfileFile(settingsFile).ReadSection("Drives"),
                                withSettings);
  form_ = std::make_unique<TForm1>(
      // No state directory: the benchmark's window shows no scheduled run.
      TForm1::Environment{platform::DriveTable(std::move(withSettings)), settingsFile,
                          programDirectory, std::string()});
  form_->show();
  QApplication::processEvents();
  // A window that opens during a step is an error the run must not hide: it is noted, closed
  // so that the step can go on, and reported when the step is over.
  dialogWatch_.setInterval(50);
  QObject::connect(&dialogWatch_, &QTimer::timeout, [this] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    const auto* box = qobject_cast<QMessageBox*>(dialog);
    dialogText_ = box != nullptr ? box->text().toStdString() : dialog->windowTitle().toStdString();
    dialog->done(QDialog::Accepted);
  });
  dialogWatch_.start();
}

WindowDriver::~WindowDriver() = default;

StepTime WindowDriver::ClickUntilNextStep(QPushButton* button) {
  if (!button->isEnabled()) {
    throw std::runtime_error("command disabled: " + button->objectName().toStdString());
  }
  // A timer wakes the wait now and then, so the time limit holds even if nothing else happens.
  QTimer wake;
  wake.start(100);
  const testsupport::LoopDelayProbe probe;
  const std::int32_t before = form_->Step();
  const double cpuStart = CpuSeconds();
  const double windowCpuStart = ThisThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  button->click();
  while (form_->Step() == before) {
    if (std::chrono::steady_clock::now() - start > kStepLimit) {
      throw std::runtime_error("no next step after " + button->objectName().toStdString());
    }
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  StepTime time{elapsed.count(), CpuSeconds() - cpuStart, ThisThreadCpuSeconds() - windowCpuStart};
  while (form_->JobRunning()) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  QApplication::processEvents();
  time.byWindow = true;
  time.loopTurns = probe.Turns();
  time.longestWaitMs = probe.LongestMs();
  time.slowWaits = probe.SlowTurns();
  if (!dialogText_.empty()) {
    throw std::runtime_error("a window opened during " + button->objectName().toStdString() + ": " +
                             dialogText_);
  }
  return time;
}

}  // namespace bench
