// Versions through the jobs, on a real tree: drive d is "src", drive g is "dst". The update pass
// and the deletion of one run share its folder; the versions folder at a drive's root is never
// mirrored against.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "engine/jobs/versions_run.h"
#include "platform/versions/version_names.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kOldTime = 1'500'000'000;
constexpr std::time_t kNewTime = 1'600'000'000;

class VersionsTest : public testsupport::JobFixture {
 protected:
  // Uses lstat, so a link would give its own stamp and not that of the file it leads to. A failed
  // look is reported but does not stop the test; the zeroed struct then gives 0.
  std::time_t Mtime(const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(lstat(tree.Native(relative).c_str(), &info), 0) << relative;
    return info.st_mtime;
  }
};

TEST_F(VersionsTest, TheUpdateAndTheDeletionOfARunKeepWhatTheyReplaceAndRemove) {
  tree.File("src/usr/a.txt", "new", kNewTime);
  tree.File("dst/usr/a.txt", "old", kOldTime);
  tree.File("src/usr/same.txt", "same", kOldTime);
  tree.File("dst/usr/same.txt", "same", kOldTime);
  tree.File("dst/usr/gone.txt", "gone", kOldTime);
  // A run folder of ten days ago goes at the pass's start; a recent one stays.
  const std::time_t now = std::time(nullptr);
  // Ten and two days lie on either side of the 7 given to StartVersionsRun below, so the first
  // folder must go and the second must stay.
  const std::string aged = platform::RunFolderName(now - 10 * 24 * 60 * 60);
  const std::string recent = platform::RunFolderName(now - 2 * 24 * 60 * 60);
  tree.File("dst/Trovasco32-versioni/" + aged + "/usr/x.txt", "x");
  tree.File("dst/Trovasco32-versioni/" + recent + "/usr/y.txt", "y");

  // Gets the same now from which the folder names were made, so their ages do not shift while the
  // test runs.
  const engine::VersionsRun versions = engine::StartVersionsRun(drives, "g", 7, now);
  // The paths checked further down are built from the run's folder name, so the test stops here if
  // no run was started.
  ASSERT_TRUE(versions.On());
  window.listBoxSRC.SetRows({"d:\\usr\\a.txt", "d:\\usr\\same.txt"});
  engine::ConfrontaClick(controls, "g", false, versions);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\a.txt"});
  // Counts the one replaced file: same.txt has equal stamps, is not copied and so leaves no
  // version.
  EXPECT_EQ(window.statusBar.Panel(1), "in versioni: 1");

  window.listBoxDaCancellare.SetRows({"g:\\usr\\gone.txt"});
  // Given the same versions object as the pass, which puts the orphan in the same run folder as
  // the replaced file.
  engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\", versions);
  RunJobs();
  EXPECT_TRUE(window.listBoxDaCancellare.Rows().empty());
  // The note counts what this step kept, 1 for gone.txt, and does not add the file kept by the
  // pass.
  EXPECT_EQ(window.statusBar.Panel(1), engine::DeletionNote(1, 0, 0, 0) + " - in versioni: 1");

  // The mirror is exact; the run folder holds the old file and the orphan, with their stamps.
  EXPECT_EQ(tree.List("dst/usr"), (Rows{"a.txt", "same.txt"}));
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "new");
  const std::string run = "dst/Trovasco32-versioni/" + versions.runFolder + "/usr/";
  EXPECT_EQ(tree.List(run), (Rows{"a.txt", "gone.txt"}));
  EXPECT_EQ(tree.Read(run + "a.txt"), "old");
  EXPECT_EQ(tree.Read(run + "gone.txt"), "gone");
  EXPECT_EQ(Mtime(run + "a.txt"), kOldTime);
  EXPECT_EQ(Mtime(run + "gone.txt"), kOldTime);
  // The aged folder is gone, and the recent one is listed beside the folder of this run.
  EXPECT_EQ(tree.List("dst/Trovasco32-versioni"), (Rows{recent, versions.runFolder}));
}

TEST_F(VersionsTest, AVersionThatCannotBeKeptFailsTheRowWithItsReason) {
  tree.File("src/usr/a.txt", "new", kNewTime);
  tree.File("dst/usr/a.txt", "old", kOldTime);
  tree.File("dst/usr/gone.txt", "gone", kOldTime);
  // A plain file under the folder's name makes it impossible to create a run folder there, so no
  // version can be stored.
  tree.File("dst/Trovasco32-versioni", "a file where the folder should be");
  // Built by hand instead of through StartVersionsRun, so the pass and the deletion meet the
  // obstacle themselves when they try to keep a file.
  const engine::VersionsRun versions{7, "2026-12-16 030000"};
  window.listBoxSRC.SetRows({"d:\\usr\\a.txt"});
  engine::ConfrontaClick(controls, "g", false, versions);
  RunJobs();
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"d:\\usr\\a.txt"});
  EXPECT_NE(window.listBoxError.Reasons().at(0).find("Versione non salvata"), std::string::npos)
      << window.listBoxError.Reasons().at(0);
  EXPECT_EQ(window.statusBar.Panel(1), "");

  window.listBoxDaCancellare.SetRows({"g:\\usr\\gone.txt"});
  engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\", versions);
  RunJobs();
  // The orphan stays listed because it was not deleted.
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{"g:\\usr\\gone.txt"});
  // The deletion clears the error list first, so the row of the failed pass is gone and the reason
  // at index 0 belongs to this entry.
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"NON Cancellato: g:\\usr\\gone.txt"});
  EXPECT_NE(window.listBoxError.Reasons().at(0).find("Versione non salvata"), std::string::npos);
  // Without a stored version the old file is neither overwritten nor removed.
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "old");
  EXPECT_EQ(tree.Read("dst/usr/gone.txt"), "gone");
}

TEST_F(VersionsTest, ASourceAtADriveRootNeverMeetsTheVersionsFolder) {
  tree.File("src/a.txt", "a", kOldTime);
  tree.File("dst/a.txt", "a", kOldTime);
  tree.File("dst/Trovasco32-versioni/2026-12-16 030000/a.txt", "kept");
  tree.File("dst/sub/Trovasco32-versioni/b.txt", "an ordinary folder below the root");
  std::string lastScanRoot;
  engine::LeggiTRGClick(controls, "d:\\", "g", lastScanRoot);
  RunJobs();
  // The scan leaves out the folder at the drive's root but lists one of the same name under sub.
  EXPECT_EQ(window.listBoxTRG.Rows(), (Rows{"g:\\a.txt", "g:\\sub\\Trovasco32-versioni\\b.txt"}));
  // Even a row of the folder that reached the list is no orphan, and is never deleted.
  window.listBoxTRG.SetRows({"g:\\Trovasco32-versioni\\2026-12-16 030000\\a.txt", "g:\\a.txt",
                             "g:\\sub\\Trovasco32-versioni\\b.txt"});
  engine::CercaOrfaniTRGClick(controls, "d:\\");
  RunJobs();
  // g:\a.txt has its source, and the row in the root's versions folder is passed over although it
  // has none. That leaves the file under sub, which has no counterpart on drive d.
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{"g:\\sub\\Trovasco32-versioni\\b.txt"});
  // Puts the row straight into the deletion list, past the search, so that the deletion's own
  // refusal is what keeps the file.
  window.listBoxDaCancellare.SetRows({"g:\\Trovasco32-versioni\\2026-12-16 030000\\a.txt"});
  engine::CancellaOrfaniTRGClick(controls, "d:\\");
  RunJobs();
  EXPECT_EQ(tree.Read("dst/Trovasco32-versioni/2026-12-16 030000/a.txt"), "kept");
}

}  // namespace
