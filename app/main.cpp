// Program entry: the command line when it asks for it (no window, no display needed), else the
// application object with its title and icon, the main window, the message loop.
#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QIcon>
#include <string>
#include <vector>

#include "app/termination_signals.h"
#include "batch/batch_main.h"
#include "batch/command_line.h"
#include "platform/drives/drive_table.h"
#include "platform/runs/state_directory.h"
#include "platform/settings/profile_file.h"
#include "platform/system/open_file_limit.h"
#include "ui/test.h"

namespace {

// The directory of the program file, links resolved, so the files beside it are found both in
// the build tree and where the program is installed.
QString ProgramDirectory() {
  return QFileInfo(QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath())
      .absolutePath();
}

// Every size of the icon, built into the program so that the window never goes without it.
QIcon ApplicationIcon() {
  QIcon icon;
  QDirIterator pictures(QStringLiteral(":/icons/hicolor"), {QStringLiteral("trovasco32.png")},
                        QDir::Files, QDirIterator::Subdirectories);
  while (pictures.hasNext()) icon.addFile(pictures.next());
  return icon;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (batch::IsCommandLineCall(arguments)) return batch::CommandLineMain(arguments);
  platform::RaiseOpenFileLimit();
  TerminationSignals termination;
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Trovasco32"));
  QApplication::setApplicationDisplayName(QStringLiteral("Trovasco32"));
  // Ties the windows to the desktop entry, whose icon the taskbar shows.
  QGuiApplication::setDesktopFileName(QStringLiteral(TROVASCO_APP_ID));
  QApplication::setWindowIcon(ApplicationIcon());
  // A request to end closes every window, the main one last of all through its usual close.
  termination.Deliver([] { QApplication::closeAllWindows(); });

  const std::string settingsFile = platform::ConfigurationFilePath(TForm1::SettingsName());
  TForm1 Form1({platform::DriveTable::FromSystem(platform::ProfileFile(settingsFile).Read()),
                settingsFile, ProgramDirectory(), platform::StateDirectoryPath()});
  // A request that came while the window was starting (with a message or the instructions open)
  // ends the program before the window is shown; leaving here still saves the settings.
  if (termination.Requested()) return 0;
  Form1.show();
  return application.exec();
}
