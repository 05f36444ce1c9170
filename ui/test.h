#pragma once
// The main window: the choosers, the five file lists, the commands of the six-step cycle, the
// options, the step indicators and the status bar. Lives on the user-interface thread only.
#include <QString>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/host/job_controls.h"
#include "engine/jobs/target_check.h"
#include "engine/jobs/versions_run.h"
#include "platform/drives/drive_table.h"
#include "platform/runs/target_lock.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/unusable_settings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStatusBar;

namespace ui {
class DirectoryOutline;
class DriveComboBox;
class ListBox;
class QtJobHost;
class StatusPanels;
class CaptionLabel;
}  // namespace ui

class TForm1 : public QWidget {
  Q_OBJECT

 public:
  // Where the window finds what lies outside it: the drives, the settings file and the
  // directory that holds the step pictures and the instructions.
  struct Environment {
    platform::DriveTable drives;
    std::string settingsFile;    // native path of TROVASCO32.INI
    QString programDirectory;    // the directory of the program file
    std::string stateDirectory;  // where the batch runs leave their outcome; empty: none shown
    engine::ThreadLauncher jobThreads = {};  // makes the jobs' threads; empty: the plain one
  };

  explicit TForm1(Environment environment, QWidget* parent = nullptr);
  ~TForm1() override;

  // Operations the Parts of the program name.
  void ShowStep(std::int32_t step);
  void NextStep();
  void SetHints();
  void LoadSettings();
  void SaveSettings();
  static std::string CountToText(std::int32_t count);
  static const char* SettingsName();  // the settings file's name, as errors show it
  bool DirOfPathExists(const std::string& path) const;

  std::int32_t Step() const { return step_; }
  const std::string& LastScanRoot() const { return lastScanRoot_; }
  const platform::DriveTable& Drives() const { return environment_.drives; }
  bool JobRunning() const;

  // Controls, in declaration order; the window owns them.
  ui::DirectoryOutline* DirectoryOutlineSRC;
  ui::ListBox* ListBoxSRC;
  QPushButton* LeggiSRC;
  ui::ListBox* ListBoxTRG;
  QPushButton* LeggiTRG;
  QPushButton* Confronta;
  ui::ListBox* ListBoxError;
  QLineEdit* EditSrc;
  QLabel* LabelSRC;
  QLineEdit* EditTrg;
  ui::ListBox* ListBoxCopiati;
  QLabel* LabelCopiati;
  QLabel* LabelERROR;
  ui::DriveComboBox* DriveComboBoxTRG;
  ui::DriveComboBox* DriveComboBoxSRC;
  QLabel* LabelTRG;
  QPushButton* CercaOrfaniTRG;
  QPushButton* CancellaOrfaniTRG;
  QLabel* Image1;
  QLabel* Image2;
  QGroupBox* GroupBoxOpzioni;
  QCheckBox* Opz_CancellaSeCopiati;
  QPlainTextEdit* Tips;
  ui::ListBox* ListBoxDaCancellare;
  QLabel* LabelDaCancellare;
  QLabel* LabelContaCopiati;
  QLabel* LabelContaDaCancellare;
  QLabel* Image3;
  QStatusBar* StatusBar;
  QLabel* Image4;
  QLabel* Image5;
  QPushButton* BitBtnExit;
  QLabel* Image6;
  QCheckBox* Opz_ShowTips;
  QPushButton* SalvaCancellare;
  QPushButton* SalvaErrori;
  QPushButton* SalvaCopiati;
  QCheckBox* Opz_AutoTRG;

  // Event handlers.
  void FormCreate(QObject* sender);
  void FormDestroy(QObject* sender);
  void DirectoryOutlineSRCChange(QObject* sender);
  void DriveComboBoxSRCChange(QObject* sender);
  void DriveComboBoxTRGChange(QObject* sender);
  void EditSrcChange(QObject* sender);
  void LeggiSRCClick(QObject* sender);
  void ConfrontaClick(QObject* sender);
  void LeggiTRGClick(QObject* sender);
  void CercaOrfaniTRGClick(QObject* sender);
  void CancellaOrfaniTRGClick(QObject* sender);
  void SalvaCopiatiClick(QObject* sender);
  void SalvaErroriClick(QObject* sender);
  void SalvaCancellareClick(QObject* sender);

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Dispatch(const std::function<void()>& handler);
  void RaisePendingError();
  void AlignSourceDriveWithTree();
  void BuildControls();
  void WireEvents();
  void SetTabOrder();
  void FitCaptions();  // again whenever the window's font changes
  // The colours worked out against the desktop's theme; again whenever the theme changes.
  void FollowTheme();
  void FitToScreen();  // after the place and size are set
  void ShowLastScheduledRun();
  // Compiles the file's exclusion rules for the scans; those that cannot be used are kept for
  // the report of the settings lines that cannot be used.
  void LoadExclusionRules(const platform::ProfileText& settings);
  // Shows once, at the end of start-up, the settings lines that cannot be used.
  void ReportUnusableSettings();
  void OfferCommand(QPushButton* command, const QWidget* focused);
  void LoadPicture(QLabel* image, const QString& path);
  void SetEditText(QLineEdit* edit, const std::string& text);
  std::string EditText(const QLineEdit* edit) const;
  engine::JobControls Controls();
  void ExportList(ui::ListBox* list);
  // The lock of the target drive named by the target drive text, the one a batch run holds;
  // throws when another run holds it. Nothing when the text names no drive.
  std::unique_ptr<platform::TargetLock> TakeTargetLock();
  // Starts a job that writes to the target drive, holding the drive's lock until its end; throws
  // when the target's check refuses it.
  void StartWritingJob(const std::function<void()>& start);
  // The completion call of every job: NextStep, after a writing job its lock let go and its
  // target's volume remembered.
  void JobEnded();
  // The end of an interrupted job, in place of JobEnded: the step stays, the lock is let go.
  void JobStopped();
  // A command of the cycle: start starts its job; pressed again while that job runs, the job is
  // interrupted; refused while another job runs.
  void RunCommand(QPushButton* command, const std::function<void()>& start);
  // While its job runs a command's button says that a press stops it; afterwards it is as before.
  void ShowRunningCommand(QPushButton* command);
  void ShowIdleCommand();
  // Keeps the volume of a writing job that ended without an error, for the next check to find.
  void RememberMirror();

  Environment environment_;
  std::string lastScanRoot_;
  // The exclusion rules read at start-up; each scan takes a copy. The window shows their counts
  // on the status bar, so it hears of none.
  engine::ScanExclusions exclusions_;
  std::int32_t step_ = 1;
  int handlerDepth_ = 0;
  bool built_ = false;  // every control exists
  // Every control but the status bar lies on the page, which scrolls where the window is smaller
  // than its layout (only where the screen is).
  QWidget* page_ = nullptr;
  QScrollArea* pageArea_ = nullptr;
  std::exception_ptr pendingError_;
  std::unique_ptr<ui::StatusPanels> statusPanels_;
  std::unique_ptr<ui::CaptionLabel> labelContaCopiatiCaption_;
  std::unique_ptr<ui::CaptionLabel> labelContaDaCancellareCaption_;
  std::unique_ptr<ui::CaptionLabel> labelErrorCaption_;
  std::unique_ptr<ui::QtJobHost> jobHost_;
  // Held by a running job that writes to the target drive (the update pass, the orphan
  // deletion) until its end.
  std::unique_ptr<platform::TargetLock> targetLock_;
  // The check of the target made when the last writing job started.
  engine::TargetCheck writingTarget_;
  // "VersioniGiorni" as read at start-up: its text, written back as it is, and its days.
  std::string versioniGiorniText_;
  int versioniGiorni_ = 0;
  // The lines of the settings file that start-up found it cannot use, until they are shown.
  std::vector<platform::UnusableLine> unusableSettings_;
  // The versions of the last update pass, which its cycle's deletion shares.
  engine::VersionsRun versionsRun_;
  // The command whose job runs, showing the stop, and its caption and hint from before.
  QPushButton* runningCommand_ = nullptr;
  QString idleCaption_;
  QString idleHint_;
};
