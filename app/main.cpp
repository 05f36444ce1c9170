// Program entry: the application object with its title, the main window, the message loop.
#include <QApplication>
#include <QFileInfo>

#include "platform/drive_table.h"
#include "platform/profile_file.h"
#include "ui/test.h"

namespace {

// The directory of the program file, links resolved, so the files beside it are found both in
// the build tree and where the program is installed.
QString ProgramDirectory() {
  return QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
      .absolutePath();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trovasco32"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trovasco32"));

  const std::string settingsFile = platform::ConfigurationFilePath(TForm1::SettingsName());
  TForm1 Form1({platform::DriveTable::FromSystem(settingsFile), settingsFile, ProgramDirectory()});
  Form1.show();
  return application.exec();
}
