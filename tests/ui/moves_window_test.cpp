// Moves in the window, through the steps as the user takes them: the update pass renames on the
// target the folder renamed on the source, shows its rows in the copied list with where they
// came from, and the orphan search finds nothing of it. The target is read for it only when a
// folder or a large file is missing there. POSIX: the inodes are looked at from the Linux side.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QModelIndex>
#include <QTest>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace {

using windowtest::WindowFixture;

constexpr char kSettings[] = "SrcPath=d:\\usr\\\nTrgDrive=g\nShowTips=0\nRilevaSpostamenti=1\n";
constexpr std::time_t kStamp = 1'700'000'000;

ino_t Inode(const WindowFixture& window, const std::string& relative) {
  struct stat info {};
  EXPECT_EQ(lstat(window.tree.Native(relative).c_str(), &info), 0) << relative;
  return info.st_ino;
}

std::vector<std::string> Reasons(const ui::ListBox* list) {
  std::vector<std::string> reasons;
  for (int k = 0; k < list->Count(); ++k) reasons.push_back(list->Reason(k));
  return reasons;
}

// The update pass, the target read and the orphan search, as the user starts them.
void ThroughTheOrphanSearch(WindowFixture& window) {
  window.Open();
  window.ClickAndWait(window.form->LeggiSRC);
  window.ClickAndWait(window.form->Confronta);
  EXPECT_EQ(window.form->Step(), 3);
  window.ClickAndWait(window.form->LeggiTRG);
  window.ClickAndWait(window.form->CercaOrfaniTRG);
  EXPECT_EQ(window.form->Step(), 5);
}

TEST(MovesWindow, ARenamedFolderIsRenamedAndItsRowsMarked) {
  WindowFixture window(kSettings);
  window.tree.File("src/usr/nuovo/a.jpg", "alpha", kStamp);
  window.tree.File("src/usr/nuovo/sub/b.jpg", "beta", kStamp);
  window.tree.File("src/usr/resta.txt", "r", kStamp);
  window.tree.File("dst/usr/resta.txt", "r", kStamp);
  window.tree.File("dst/usr/vecchio/a.jpg", "alpha", kStamp);
  window.tree.File("dst/usr/vecchio/sub/b.jpg", "beta", kStamp);
  const ino_t a = Inode(window, "dst/usr/vecchio/a.jpg");
  ThroughTheOrphanSearch(window);
  const TForm1& form = *window.form;
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati),
            (std::vector<std::string>{"g:\\usr\\nuovo\\a.jpg", "g:\\usr\\nuovo\\sub\\b.jpg"}));
  EXPECT_EQ(Reasons(form.ListBoxCopiati),
            (std::vector<std::string>{"spostato da g:\\usr\\vecchio\\a.jpg",
                                      "spostato da g:\\usr\\vecchio\\sub\\b.jpg"}));
  EXPECT_EQ(form.LabelContaCopiati->text(), QStringLiteral("2"));
  EXPECT_EQ(form.ListBoxDaCancellare->Count(), 0);
  EXPECT_EQ(form.LabelContaDaCancellare->text(), QStringLiteral("0"));
  EXPECT_EQ(Inode(window, "dst/usr/nuovo/a.jpg"), a);
  EXPECT_FALSE(window.tree.Exists("dst/usr/vecchio"));
  EXPECT_EQ(window.tree.Read("dst/usr/nuovo/sub/b.jpg"), "beta");
}

TEST(MovesWindow, ASmallFileMovedAloneIsCopiedAsWithoutTheSwitch) {
  WindowFixture window(kSettings);
  window.tree.File("src/usr/b/x.txt", "x", kStamp);
  window.tree.File("dst/usr/a/x.txt", "x", kStamp);
  window.tree.Dir("dst/usr/b");
  ThroughTheOrphanSearch(window);
  const TForm1& form = *window.form;
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati),
            (std::vector<std::string>{"g:\\usr\\b\\x.txt"}));
  EXPECT_EQ(Reasons(form.ListBoxCopiati), (std::vector<std::string>{""}));
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxDaCancellare),
            (std::vector<std::string>{"g:\\usr\\a\\x.txt"}));
}

TEST(MovesWindow, ALargeFileRenamedAloneIsRenamed) {
  WindowFixture window(kSettings);
  const std::string film(1024 * 1024 + 7, 'f');
  window.tree.File("dst/usr/film.mkv", film, kStamp);
  window.tree.File("src/usr/film 2026.mkv", film, kStamp);
  // Renamed on the source after the last mirror wrote into the target's folder.
  window.tree.SetMtime("dst/usr", kStamp);
  window.tree.SetMtime("src/usr", kStamp + 3600);
  const ino_t before = Inode(window, "dst/usr/film.mkv");
  ThroughTheOrphanSearch(window);
  const TForm1& form = *window.form;
  EXPECT_EQ(WindowFixture::Rows(form.ListBoxCopiati),
            (std::vector<std::string>{"g:\\usr\\film 2026.mkv"}));
  EXPECT_EQ(Reasons(form.ListBoxCopiati),
            (std::vector<std::string>{"spostato da g:\\usr\\film.mkv"}));
  EXPECT_EQ(Inode(window, "dst/usr/film 2026.mkv"), before);
  EXPECT_EQ(form.ListBoxDaCancellare->Count(), 0);
}

}  // namespace
