#pragma once
// A main window over temporary drives: d is the source drive, g the target drive, c the tree's
// root; the settings file lies in the tree, and so does the state directory where the batch runs
// leave their outcome. Message boxes are answered and their texts kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_tree.h"
#include "ui/controls/list_box.h"
#include "ui/test.h"

namespace windowtest {

// Closes every modal message box and window as soon as it shows, keeping its caption and text
// (the text of a window that is no message box is empty).
class MessageBoxCatcher {
 public:
  MessageBoxCatcher() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      captions_.push_back(dialog->windowTitle().toStdString());
      const auto* box = qobject_cast<QMessageBox*>(dialog);
      texts_.push_back(box != nullptr ? box->text().toStdString() : std::string());
      if (onDialog_) onDialog_(dialog);
      dialog->done(QDialog::Accepted);
    });
    timer_.start();
  }
  const std::vector<std::string>& Texts() const { return texts_; }
  const std::vector<std::string>& Captions() const { return captions_; }
  // Runs on each window before it is closed, to look at it.
  void OnDialog(std::function<void(QDialog*)> look) { onDialog_ = std::move(look); }
  void Clear() {
    texts_.clear();
    captions_.clear();
  }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
  std::vector<std::string> captions_;
  std::function<void(QDialog*)> onDialog_;
};

inline std::string SettingsText(const std::string& defaults) { return "[Defaults]\n" + defaults; }

inline QString StatusPanel(const TForm1& form, int panel) {
  const auto panels = form.StatusBar->findChildren<QLabel*>();
  return panels.at(panel)->text();
}

// The look of a window with no job running: the status bar idle and no list yellow.
inline void ExpectIdle(const TForm1& form) {
  EXPECT_EQ(StatusPanel(form, 0), QStringLiteral("in attesa di comandi"));
  EXPECT_EQ(StatusPanel(form, 1), QString());
  for (const ui::ListBox* list : {form.ListBoxSRC, form.ListBoxTRG, form.ListBoxCopiati,
                                  form.ListBoxError, form.ListBoxDaCancellare}) {
    EXPECT_NE(list->Colour(), QColor(Qt::yellow)) << list->objectName().toStdString();
  }
}

class WindowFixture {
 public:
  // settings: the lines of the [Defaults] section; the instructions stay closed unless asked.
  explicit WindowFixture(
      const std::string& settings = "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\n",
      QString programDirectory = QStringLiteral(TROVASCO_PROGRAM_DIRECTORY)) {
    QApplication::setApplicationName(QStringLiteral("Trovasco32"));
    tree.Dir("c");
    tree.Dir("src/usr");
    tree.Dir("dst");
    settingsFile = tree.Native("TROVASCO32.INI");
    if (!settings.empty()) std::ofstream(settingsFile) << SettingsText(settings);
    programDirectory_ = std::move(programDirectory);
  }

  // c, d the source drive and g the target drive, each a directory of the tree.
  platform::DriveTable Drives() { return tree.Drives({{'c', "c"}, {'d', "src"}, {'g', "dst"}}); }
  // The same c and d, and g at the native root given (a mounted volume).
  platform::DriveTable DrivesWithTargetAt(const std::string& root) {
    std::vector<platform::Drive> drives = Drives().Drives();
    for (platform::Drive& drive : drives) {
      if (drive.letter == 'g') drive.root = root;
    }
    return platform::DriveTable(std::move(drives));
  }
  void Open() { Open(Drives()); }
  void Open(platform::DriveTable drives) {
    form = std::make_unique<TForm1>(TForm1::Environment{
        std::move(drives), settingsFile, programDirectory_, stateDirectory, jobThreads});
    form->show();
    QApplication::processEvents();
  }

  // Clicks a button as the user does and waits until the job it started has ended.
  void ClickAndWait(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    WaitForJobs();
  }
  // A guard against a job that never ends, not a measure: a copy made durable file by file (as
  // under Wine) takes many times longer than on a Linux disk.
  void WaitForJobs() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->JobRunning(); }, 120000));
    QApplication::processEvents();
  }

  // With TROVASCO_SCREENSHOTS set to a directory, a picture of the window is kept there.
  void Snapshot(const std::string& name) const { Snapshot(form->grab(), name); }
  // The same for any picture, a control's grab for one.
  static void Snapshot(const QPixmap& picture, const std::string& name) {
    const QByteArray directory = qgetenv("TROVASCO_SCREENSHOTS");
    if (directory.isEmpty()) return;
    QDir().mkpath(QString::fromLocal8Bit(directory));
    picture.save(QString::fromLocal8Bit(directory) + QLatin1Char('/') +
                 QString::fromStdString(name) + QStringLiteral(".png"));
  }

  static std::vector<std::string> Rows(const ui::ListBox* list) {
    std::vector<std::string> rows;
    for (int k = 0; k < list->Count(); ++k) rows.push_back(list->Row(k));
    return rows;
  }

  MessageBoxCatcher messages;
  engine::ThreadLauncher jobThreads;  // empty: the window's own
  testsupport::TempTree tree;
  std::string settingsFile;
  std::string stateDirectory = tree.Native("state");
  std::unique_ptr<TForm1> form;

 private:
  QString programDirectory_;
};

}  // namespace windowtest
