// The commands of the cycle: the window forwards each click to the job logic, over its own
// controls, and refuses a command while a job still uses the lists, or one that writes to the
// target drive while a batch run writes there, while the disk of the last mirror is not plugged
// in, or while the source and its mirror overlap. A second press of the running command stops
// its job.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <ctime>
#include <utility>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "platform/runs/mirror_volume.h"
#include "ui/controls/caption_fit.h"
#include "ui/controls/list_box.h"
#include "ui/controls/platform_error.h"
#include "ui/controls/status_panels.h"
#include "ui/job_host/qt_job_host.h"
#include "ui/test.h"

engine::JobControls TForm1::Controls() {
  engine::JobFrame frame{*jobHost_,      environment_.drives,
                         *statusPanels_, [this] { JobEnded(); },
                         &exclusions_,   writingTarget_.wasMounted};
  frame.stoppedStep = [this] { JobStopped(); };
  return engine::JobControls{std::move(frame),
                             *ListBoxSRC,
                             *ListBoxTRG,
                             *ListBoxCopiati,
                             *ListBoxError,
                             *ListBoxDaCancellare,
                             *labelContaCopiatiCaption_,
                             *labelContaDaCancellareCaption_,
                             *labelErrorCaption_};
}

void TForm1::JobEnded() {
  ShowIdleCommand();
  // A job that wrote to the target drive held its lock until now.
  const bool wrote = targetLock_ != nullptr;
  targetLock_.reset();
  NextStep();
  if (wrote) RememberMirror();
}

void TForm1::JobStopped() {
  // The step stays, and so its command is offered again; a mirror cut short is not one to
  // remember.
  ShowIdleCommand();
  targetLock_.reset();
}

void TForm1::RunCommand(QPushButton* command, const std::function<void()>& start) {
  if (JobRunning()) {
    // A second press of the running command stops its job at the next file; any other waits.
    if (command == runningCommand_) jobHost_->Interrupt();
    return;
  }
  start();
  if (JobRunning()) ShowRunningCommand(command);
}

void TForm1::ShowRunningCommand(QPushButton* command) {
  runningCommand_ = command;
  idleCaption_ = command->text();
  idleHint_ = command->toolTip();
  command->setText(QStringLiteral("Interrompi"));
  command->setToolTip(QStringLiteral("Interrompe il lavoro in corso: si ferma al prossimo file"));
  ui::FitCaption(command);
}

void TForm1::ShowIdleCommand() {
  if (runningCommand_ == nullptr) return;
  runningCommand_->setText(idleCaption_);
  runningCommand_->setToolTip(idleHint_);
  ui::FitCaption(runningCommand_);
  runningCommand_ = nullptr;
}

std::unique_ptr<platform::TargetLock> TForm1::TakeTargetLock() {
  const std::string target = EditText(EditTrg);
  const platform::Drive* drive = target.empty() ? nullptr : environment_.drives.Find(target[0]);
  if (drive == nullptr) return nullptr;
  std::string failure;
  std::unique_ptr<platform::TargetLock> lock = platform::TargetLock::TryTake(drive->root, failure);
  if (!lock) throw ui::PlatformError(std::string(1, drive->letter) + ": " + failure);
  return lock;
}

void TForm1::LeggiSRCClick(QObject*) {
  RunCommand(LeggiSRC,
             [this] { engine::LeggiSRCClick(Controls(), EditText(EditSrc), lastScanRoot_); });
}

void TForm1::RememberMirror() {
  if (environment_.stateDirectory.empty() || writingTarget_.target == 0 ||
      ListBoxError->Count() > 0) {
    return;
  }
  std::string reason;
  if (!platform::WriteWindowMirror(environment_.stateDirectory, writingTarget_.target,
                                   writingTarget_.volume, std::time(nullptr), reason)) {
    throw ui::PlatformError("Ultimo mirror non registrato: " + reason);
  }
}

void TForm1::StartWritingJob(const std::function<void()>& start) {
  writingTarget_ = engine::CheckTarget(environment_.drives, environment_.stateDirectory,
                                       EditText(EditSrc), EditText(EditTrg));
  if (!writingTarget_.refusal.empty()) throw ui::PlatformError(writingTarget_.refusal);
  targetLock_ = TakeTargetLock();
  try {
    start();
  } catch (...) {
    // A job that could not start writes nothing: the drive is free for the next try.
    targetLock_.reset();
    throw;
  }
}

void TForm1::ConfrontaClick(QObject*) {
  RunCommand(Confronta, [this] {
    StartWritingJob([this] {
      versionsRun_ = engine::StartVersionsRun(environment_.drives, EditText(EditTrg),
                                              versioniGiorni_, std::time(nullptr));
      engine::ConfrontaClick(Controls(), EditText(EditTrg), Opz_CancellaSeCopiati->isChecked(),
                             versionsRun_);
    });
  });
}

void TForm1::LeggiTRGClick(QObject*) {
  RunCommand(LeggiTRG, [this] {
    engine::LeggiTRGClick(Controls(), EditText(EditSrc), EditText(EditTrg), lastScanRoot_);
  });
}

void TForm1::CercaOrfaniTRGClick(QObject*) {
  RunCommand(CercaOrfaniTRG,
             [this] { engine::CercaOrfaniTRGClick(Controls(), EditText(EditSrc)); });
}

void TForm1::CancellaOrfaniTRGClick(QObject*) {
  RunCommand(CancellaOrfaniTRG, [this] {
    // The deletion writes no state of its own: the word of an earlier stop goes (the search
    // before it left the plain one).
    statusPanels_->SetPanel(0, "in attesa di comandi");
    StartWritingJob([this] {
      // The deletion shares the run folder of its cycle's update pass, if one ran.
      if (!versionsRun_.On()) {
        versionsRun_ = engine::StartVersionsRun(environment_.drives, EditText(EditTrg),
                                                versioniGiorni_, std::time(nullptr));
      }
      engine::CancellaOrfaniTRGClick(Controls(), EditText(EditSrc), versionsRun_);
    });
  });
}
