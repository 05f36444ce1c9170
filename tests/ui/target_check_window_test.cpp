// The window's commands that write to the target drive refuse, through the default error
// handler, a disk that is not plugged in and a source and target that overlap; nothing is
// written. POSIX only (loop devices).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/mounted_volume.h"
#include "window_fixture.h"

namespace {

using testing::HasSubstr;
using testsupport::MountedVolume;
using windowtest::WindowFixture;

// Checks that the window's writing commands refuse an unsuitable target with a single message and
// leave the file system untouched. The first test completes a real mirror to a mounted volume, so
// that the volume is remembered, then pulls it and tries the deletion and, after a restart, the
// update. The second points two drive letters at one folder.
TEST(TargetCheckWindow, ADiskNotPluggedInIsRefusedByTheUpdateAndTheDeletion) {
  MountedVolume disk(MountedVolume::Kind::Disk, 16, "BACKUP");
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "alpha");
  std::filesystem::create_directories(disk.Path() + "/usr");
  // With no counterpart in the source, this file becomes the orphan that the later deletion is
  // asked to remove.
  std::ofstream(disk.Path() + "/usr/old.txt") << "an orphan";
  window.Open(window.DrivesWithTargetAt(disk.Path()));
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);
  window.ClickAndWait(form.Confronta);
  ASSERT_EQ(window.Rows(form.ListBoxCopiati), std::vector<std::string>{"g:\\usr\\a.txt"});
  window.ClickAndWait(form.LeggiTRG);
  window.ClickAndWait(form.CercaOrfaniTRG);
  ASSERT_EQ(window.Rows(form.ListBoxDaCancellare), std::vector<std::string>{"g:\\usr\\old.txt"});
  // The good pass must be silent, so that the refusal is the only message in the later comparison.
  EXPECT_TRUE(window.messages.Texts().empty());

  const std::string why =
      "il disco di g: non è montato: l'ultimo mirror riuscito era sul volume BACKUP";
  disk.Pull();
  QTest::mouseClick(form.CancellaOrfaniTRG, Qt::LeftButton);
  window.WaitForJobs();
  EXPECT_EQ(window.messages.Texts(), std::vector<std::string>{why});
  EXPECT_EQ(form.Step(), 5);
  // The mount point is still there as an empty directory after the pull, so a command that went
  // ahead could write into it unnoticed.
  EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));

  // The next start of the window remembers the disk as well.
  window.form.reset();
  window.messages.Clear();
  // Gives the update something new to copy, so the directory found empty at the end shows that the
  // copy was refused.
  window.tree.File("src/usr/b.txt", "beta");
  window.Open(window.DrivesWithTargetAt(disk.Path()));
  window.ClickAndWait(window.form->LeggiSRC);
  QTest::mouseClick(window.form->Confronta, Qt::LeftButton);
  window.WaitForJobs();
  EXPECT_EQ(window.messages.Texts(), std::vector<std::string>{why});
  EXPECT_EQ(window.form->Step(), 2);
  EXPECT_TRUE(std::filesystem::is_empty(disk.Path()));
}

TEST(TargetCheckWindow, TwoLettersForOneFolderAreRefused) {
  WindowFixture window;
  window.tree.File("src/usr/a.txt", "alpha");
  window.Open(window.DrivesWithTargetAt(window.tree.Native("src")));
  TForm1& form = *window.form;
  window.ClickAndWait(form.LeggiSRC);
  QTest::mouseClick(form.Confronta, Qt::LeftButton);
  window.WaitForJobs();
  // Calling front on an empty vector is undefined, so the count is asserted first.
  ASSERT_EQ(window.messages.Texts().size(), 1u);
  EXPECT_THAT(window.messages.Texts().front(),
              HasSubstr("la sorgente d:\\usr\\ e la destinazione g:\\usr\\ sono la stessa "
                        "directory"));
  EXPECT_EQ(form.Step(), 2);
  EXPECT_EQ(window.tree.List("src"), std::vector<std::string>{"usr"});
  EXPECT_EQ(window.tree.List("src/usr"), std::vector<std::string>{"a.txt"});
}

}  // namespace
