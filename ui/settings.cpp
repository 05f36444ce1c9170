// Start-up and shut-down of the main window, and the settings file that carries the user's
// choices and the window's place and size from one run to the next.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScreen>
#include <QStatusBar>
#include <utility>

#include "engine/exclusion/stored_exclusions.h"
#include "platform/settings/cycle_settings.h"
#include "platform/settings/exclusion_settings.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/profile_values.h"
#include "ui/Info.h"
#include "ui/controls/default_error_handler.h"
#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/platform_error.h"
#include "ui/screen_fit.h"
#include "ui/test.h"
#include "ui/window_frame.h"

namespace {

const char* const kSettingsName = platform::kSettingsFileName;
const char* const kSection = platform::kSettingsSection;

}  // namespace

const char* TForm1::SettingsName() { return kSettingsName; }

void TForm1::LoadSettings() {
  // One read of the file serves every key, the exclusion rules included.
  const platform::ProfileText settings = platform::ProfileFile(environment_.settingsFile).Read();
  const auto text = [&](const char* key, const std::string& fallback) {
    return settings.Value(kSection, key, fallback);
  };
  const auto number = [&](const char* key, int fallback) {
    return platform::ReadWholeNumber(text(key, std::to_string(fallback)), fallback);
  };
  const platform::CycleChoices cycle = platform::ReadCycleChoices(settings);
  SetEditText(EditSrc, cycle.srcPath);
  SetEditText(EditTrg, cycle.trgDrive);
  Opz_ShowTips->setChecked(platform::ReadFlag(text("ShowTips", "1")));
  Opz_AutoTRG->setChecked(platform::ReadFlag(text("ShowAutoTRG", "1")));
  Opz_CancellaSeCopiati->setChecked(cycle.cancellaSeCopiati);
  versioniGiorniText_ = cycle.versioniGiorniText;
  versioniGiorni_ = cycle.versioniGiorni;
  // Each value is applied as it is read, and the next one defaults to the window as it now is.
  const auto applyOuter = [&](const char* key, int (QRect::*get)() const, void (QRect::*set)(int)) {
    QRect outer = ui::OuterOfClient(geometry());
    (outer.*set)(number(key, (outer.*get)()));
    setGeometry(ui::ClientOfOuter(outer));
  };
  applyOuter("TopCorner", &QRect::top, &QRect::moveTop);
  applyOuter("LeftCorner", &QRect::left, &QRect::moveLeft);
  applyOuter("Height", &QRect::height, &QRect::setHeight);
  applyOuter("Width", &QRect::width, &QRect::setWidth);
  FitToScreen();
  unusableSettings_ = platform::UnusableSettingsLines(settings);
  LoadExclusionRules(settings);
}

void TForm1::LoadExclusionRules(const platform::ProfileText& settings) {
  exclusions_.rules = engine::LoadExclusionRules(settings, unusableSettings_);
}

void TForm1::ReportUnusableSettings() {
  // Told once; what can be used applies all the same, and the rest takes its default.
  const std::vector<platform::UnusableLine> unusable = std::exchange(unusableSettings_, {});
  if (unusable.empty()) return;
  ui::ShowError(QString::fromStdString(platform::UnusableLinesMessage(unusable, kSettingsName)));
}

void TForm1::FitToScreen() {
  const QRect outer = ui::OuterOfClient(geometry());
  const QScreen* shown = QGuiApplication::screenAt(outer.center());
  if (shown == nullptr) shown = QGuiApplication::primaryScreen();
  if (shown == nullptr) return;
  const QRect available = shown->availableGeometry();
  setMinimumSize(ui::MinimumClientSize(page_->size() + QSize(0, StatusBar->height()), available));
  setGeometry(ui::ClientOfOuter(ui::FitOuterToArea(outer, available)));
}

void TForm1::SaveSettings() {
  platform::ProfileFile file(environment_.settingsFile);
  const QRect outer = ui::OuterOfClient(geometry());
  // One write of the file for all the values: each write syncs the file to the disk.
  std::vector<std::pair<std::string, std::string>> values = {
      {"SrcPath", EditText(EditSrc)},
      {"TrgDrive", EditText(EditTrg)},
      {"ShowTips", platform::FlagText(Opz_ShowTips->isChecked())},
      {"ShowAutoTRG", platform::FlagText(Opz_AutoTRG->isChecked())},
      {"ShowCancellaSeCopiati", platform::FlagText(Opz_CancellaSeCopiati->isChecked())},
      {"TopCorner", std::to_string(outer.top())},
      {"LeftCorner", std::to_string(outer.left())},
      {"Height", std::to_string(outer.height())},
      {"Width", std::to_string(outer.width())},
  };
  // The window has no control for it: the value read goes back as it was, only where it was.
  if (!versioniGiorniText_.empty()) values.emplace_back("VersioniGiorni", versioniGiorniText_);
  // The described text first, the same in the window's Italian below it, then where the file is
  // and why it failed, so the user can act.
  std::string reason;
  // The exclusion rules are the user's to edit: written only into a file the program creates.
  if (!file.WriteStrings(kSection, values, &reason,
                         {{platform::kExclusionSection, platform::DefaultExclusionValues()}})) {
    throw ui::PlatformError(std::string("Unable to write to ") + kSettingsName + "\n" +
                            "Impossibile scrivere nel file delle impostazioni " + kSettingsName +
                            "\n" + environment_.settingsFile + "\n" + reason);
  }
}

void TForm1::FormCreate(QObject*) {
  SetHints();
  LoadSettings();
  const auto chooseSource = [this](const std::string& source) {
    if (source.empty()) throw ui::PlatformError("I/O error 2");
    DriveComboBoxSRC->SetDrive(source.front());
    RaisePendingError();
    // The box starts on c: while the tree shows no drive yet, so a source on c: raises no change
    // there; its handler runs all the same, or the tree would take the source for one on another
    // drive and stop at that drive's root.
    if (DirectoryOutlineSRC->Drive() != DriveComboBoxSRC->Drive()) {
      DriveComboBoxSRCChange(DriveComboBoxSRC);
    }
    DriveComboBoxSRC->repaint();
    DirectoryOutlineSRC->SetDirectory(source);
    RaisePendingError();
    DirectoryOutlineSRC->repaint();
  };
  try {
    chooseSource(EditText(EditSrc));
  } catch (const std::exception&) {
    // A stored source that cannot be used gives way to the root of c: without a word.
    SetEditText(EditSrc, "c:\\");
    chooseSource(EditText(EditSrc));
  }
  const std::string target = EditText(EditTrg);
  if (!target.empty()) {
    DriveComboBoxTRG->SetDrive(target.front());
    RaisePendingError();
  }
  DriveComboBoxTRG->repaint();
  ShowLastScheduledRun();
  step_ = 1;
  ShowStep(step_);
  if (Opz_ShowTips->isChecked()) {
    TFormInfo info(environment_.programDirectory, this);
    info.exec();
  }
  ReportUnusableSettings();
}

void TForm1::FormDestroy(QObject*) {
  SaveSettings();
  close();
}
