// The purge of old versions as the window runs it at the start of the update pass: a close of
// the window ends it at once, leaving the rest for the next pass; a run folder it cannot remove
// is told in the status bar. POSIX: the tree is made and watched from the Linux side.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <chrono>
#include <string>

#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

constexpr char kSettings[] = "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nVersioniGiorni=7\n";
constexpr char kExpiredRun[] = "dst/Trovasco32-versioni/2001-01-01 000000";

bool StatusBarShows(const TForm1& form, const QString& text) {
  for (const QLabel* label : form.StatusBar->findChildren<QLabel*>()) {
    if (label->text().contains(text)) return true;
  }
  return false;
}

TEST(VersionsPurgeWindow, ClosingTheWindowDuringThePurgeEndsItAtOnce) {
  WindowFixture window(kSettings);
  window.tree.File("src/usr/a.txt", "a", 1600000000);
  for (int dir = 0; dir < 60; ++dir) {
    for (int file = 0; file < 60; ++file) {
      window.tree.File(std::string(kExpiredRun) + "/d" + std::to_string(dir) + "/f" +
                       std::to_string(file));
    }
  }
  struct stat before {};
  ASSERT_EQ(stat(window.tree.Native(kExpiredRun).c_str(), &before), 0);
  window.Open();
  window.ClickAndWait(window.form->LeggiSRC);
  QTest::mouseClick(window.form->Confronta, Qt::LeftButton);
  // A directory of the run folder gone: the purge is under way. The pass starts with a
  // hand-over to the window.
  for (struct stat now = before; now.st_nlink == before.st_nlink;) {
    QApplication::processEvents();
    ASSERT_EQ(stat(window.tree.Native(kExpiredRun).c_str(), &now), 0) << "the purge ended unseen";
  }
  const auto closed = std::chrono::steady_clock::now();
  window.form.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - closed, std::chrono::seconds(1));
  EXPECT_TRUE(window.tree.Exists(kExpiredRun)) << "the purge went on after the close";

  window.Open();
  window.ClickAndWait(window.form->LeggiSRC);
  window.ClickAndWait(window.form->Confronta);
  EXPECT_FALSE(window.tree.Exists(kExpiredRun));
  EXPECT_EQ(window.tree.Read("dst/usr/a.txt"), "a");
}

TEST(VersionsPurgeWindow, ARunFolderThatStaysIsToldInTheStatusBar) {
  WindowFixture window(kSettings);
  window.tree.File("src/usr/a.txt", "a", 1600000000);
  window.tree.File(std::string(kExpiredRun) + "/usr/old.txt", "old");
  window.tree.Dir(std::string(kExpiredRun) + "/usr/mnt");
  const std::string mounted = window.tree.Native(std::string(kExpiredRun) + "/usr/mnt");
  if (mount("none", mounted.c_str(), "tmpfs", 0, nullptr) != 0) {
    GTEST_SKIP() << "a file system cannot be mounted here (not root?)";
  }
  window.Open();
  window.ClickAndWait(window.form->LeggiSRC);
  window.ClickAndWait(window.form->Confronta);
  umount(mounted.c_str());
  EXPECT_TRUE(StatusBarShows(
      *window.form, QStringLiteral("versioni scadute non rimosse: g:\\Trovasco32-versioni\\"
                                   "2001-01-01 000000\\ (un altro file system vi è montato)")));
  EXPECT_EQ(window.tree.Read("dst/usr/a.txt"), "a");  // the pass went on
}

}  // namespace
