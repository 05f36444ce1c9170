// Start-up and shut-down of the main window, and the settings file that carries the user's
// choices and the window's place and size from one run to the next.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

#include "platform/profile_file.h"
#include "ui/Info.h"
#include "ui/controls/directory_outline.h"
#include "ui/controls/drive_combo_box.h"
#include "ui/controls/platform_error.h"
#include "ui/settings_values.h"
#include "ui/test.h"

namespace {

const char kSettingsName[] = "TROVASCO32.INI";
const char kSection[] = "Defaults";

// The stored height and width are the window's outer size; the frame around the client area is
// taken at its classic size, so a size read back gives the same window on every desktop.
constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

}  // namespace

const char* TForm1::SettingsName() { return kSettingsName; }

void TForm1::LoadSettings() {
  const platform::ProfileFile file(environment_.settingsFile);
  const auto text = [&](const char* key, const std::string& fallback) {
    return file.ReadString(kSection, key, fallback);
  };
  const auto number = [&](const char* key, int fallback) {
    return ui::ReadWholeNumber(text(key, std::to_string(fallback)), fallback);
  };
  SetEditText(EditSrc, text("SrcPath", "D:\\usr\\"));
  SetEditText(EditTrg, text("TrgDrive", "G"));
  Opz_ShowTips->setChecked(ui::ReadFlag(text("ShowTips", "1")));
  Opz_AutoTRG->setChecked(ui::ReadFlag(text("ShowAutoTRG", "1")));
  Opz_CancellaSeCopiati->setChecked(ui::ReadFlag(text("ShowCancellaSeCopiati", "1")));
  move(x(), number("TopCorner", y()));
  move(number("LeftCorner", x()), y());
  resize(width(), number("Height", height() + kFrameHeight) - kFrameHeight);
  resize(number("Width", width() + kFrameWidth) - kFrameWidth, height());
}

void TForm1::SaveSettings() {
  platform::ProfileFile file(environment_.settingsFile);
  const std::pair<const char*, std::string> values[] = {
      {"SrcPath", EditText(EditSrc)},
      {"TrgDrive", EditText(EditTrg)},
      {"ShowTips", ui::FlagText(Opz_ShowTips->isChecked())},
      {"ShowAutoTRG", ui::FlagText(Opz_AutoTRG->isChecked())},
      {"ShowCancellaSeCopiati", ui::FlagText(Opz_CancellaSeCopiati->isChecked())},
      {"TopCorner", std::to_string(y())},
      {"LeftCorner", std::to_string(x())},
      {"Height", std::to_string(height() + kFrameHeight)},
      {"Width", std::to_string(width() + kFrameWidth)},
  };
  for (const auto& [key, value] : values) {
    if (!file.WriteString(kSection, key, value)) {
      throw ui::PlatformError(std::string("Unable to write to ") + kSettingsName);
    }
  }
}

void TForm1::FormCreate(QObject*) {
  SetHints();
  LoadSettings();
  const std::string loadedSource = EditText(EditSrc);
  try {
    if (loadedSource.empty()) throw ui::PlatformError("I/O error 2");
    DriveComboBoxSRC->SetDrive(loadedSource.front());
    RaisePendingError();
    DriveComboBoxSRC->repaint();
    DirectoryOutlineSRC->SetDirectory(loadedSource);
    RaisePendingError();
    DirectoryOutlineSRC->repaint();
  } catch (const std::exception&) {
    // A stored source that cannot be used gives way to the root of c: without a word.
    SetEditText(EditSrc, "c:\\");
    DriveComboBoxSRC->SetDrive(EditText(EditSrc).front());
    RaisePendingError();
    DriveComboBoxSRC->repaint();
    DirectoryOutlineSRC->SetDirectory("c:\\");
    RaisePendingError();
    DirectoryOutlineSRC->repaint();
  }
  const std::string target = EditText(EditTrg);
  if (!target.empty()) {
    DriveComboBoxTRG->SetDrive(target.front());
    RaisePendingError();
  }
  DriveComboBoxTRG->repaint();
  step_ = 1;
  ShowStep(step_);
  if (Opz_ShowTips->isChecked()) {
    TFormInfo info(environment_.programDirectory, this);
    info.exec();
  }
}

void TForm1::FormDestroy(QObject*) {
  SaveSettings();
  close();
}
