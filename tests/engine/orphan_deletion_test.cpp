// The orphan deletion, on the test's thread as on the user-interface thread: drive d is "src",
// drive g is "dst".
#include "engine/jobs/orphan_deletion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// One press of the deletion button: the tree and list before it, and what must be left after it.
// The cases fill this struct by position, so the order of the fields must match their braces.
struct DeletionCase {
  const char* name;
  Rows sourceDirs;  // under the tree's root
  Rows targetFiles;
  Rows readOnly;
  Rows orphans;  // the orphan list at the press
  Rows orphansAfter;
  Rows errors;
  Rows targetFilesAfter;  // those of targetFiles still there
  // One value for each orphan row handled, equal to one plus the rows kept so far, since a deleted
  // row leaves its position to the next one. For deleted, failed, deleted that gives 1, 2, 2.
  std::vector<int> itemIndexes;
};

// The plain TEST_F tests below share this fixture. They have no parameter, so GetParam must not be
// called in them.
class OrphanDeletionTest : public testsupport::JobFixture,
                           public ::testing::WithParamInterface<DeletionCase> {};

// Builds the trees, presses the button, runs the queued job, then compares the lists, the files on
// disk and the order of the window's log with the case.
TEST_P(OrphanDeletionTest, DeletesOrphansWhoseSourceDirectoryExists) {
  const DeletionCase& c = GetParam();
  for (const std::string& dir : c.sourceDirs) tree.Dir(dir);
  for (const std::string& file : c.targetFiles) tree.File(file);
  for (const std::string& file : c.readOnly) tree.SetReadOnly(file);
  window.listBoxDaCancellare.SetRows(c.orphans);
  // A row left over from an earlier step. No case expects it, so the comparison of the error rows
  // fails unless the job clears the list first.
  window.listBoxError.SetRows({"d:\\usr\\failed copy"});
  // Deliberately independent of the number of rows: the caption must still read "3" at the end,
  // which shows that the deletion leaves this counter alone.
  window.labelContaDaCancellare.SetCaption("3");
  CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), c.orphansAfter);
  EXPECT_EQ(window.listBoxError.Rows(), c.errors);
  // Every refusal says why, beside its row.
  EXPECT_EQ(window.listBoxError.Reasons().size(), c.errors.size());
  // An equal count alone would let empty reasons through, so each one is also checked for text.
  for (const std::string& reason : window.listBoxError.Reasons()) EXPECT_NE(reason, "");
  EXPECT_EQ(window.listBoxDaCancellare.ItemIndexes(), c.itemIndexes);
  for (const std::string& file : c.targetFiles) {
    // Looked up for each file the case created, so that a file deleted wrongly and a file wrongly
    // left behind both fail.
    const bool kept = std::find(c.targetFilesAfter.begin(), c.targetFilesAfter.end(), file) !=
                      c.targetFilesAfter.end();
    EXPECT_EQ(tree.Exists(file), kept) << file;
  }
  // Separators and progress entries are dropped because the checks below pick entries by position,
  // and those would shift them.
  Rows log;
  for (const std::string& entry : window.log.Entries()) {
    if (entry != "--" && !entry.starts_with("progress")) log.push_back(entry);
  }
  // Entry 0 is passed over and entries 1 to 3 are compared: the error list gets its title and is
  // emptied before the orphan list turns busy. The slice needs at least four entries in the log.
  EXPECT_EQ(Rows(log.begin() + 1, log.begin() + 4),
            (Rows{"LabelERROR Errori in cancellazioni files", "Error clear", "DaCancellare busy"}));
  // The two entries before the last: the list goes idle, then the next step runs. The note checked
  // further down is the last entry, so it must come after both.
  EXPECT_EQ(Rows(log.end() - 3, log.end() - 1), (Rows{"DaCancellare idle", "NextStep"}));
  // The note counts what left the list, what failed, and what stayed without an error, telling
  // apart the rows whose source directory is gone.
  std::size_t kept = 0;
  std::size_t withoutSourceDir = 0;
  for (const std::string& row : c.orphansAfter) {
    // A row that failed also stays in the list, but it is counted among the errors and not among
    // the rows kept without one.
    if (std::find(c.errors.begin(), c.errors.end(), "NON Cancellato: " + row) != c.errors.end()) {
      continue;
    }
    ++kept;
    std::string sourceDir = "src" + row.substr(2, row.rfind('\\') - 2);
    std::replace(sourceDir.begin(), sourceDir.end(), '\\', '/');
    if (!tree.Exists(sourceDir)) ++withoutSourceDir;
  }
  // For DeletedFailedDeleted the arguments are 3 - 1 = 2 deleted, 0 kept, 0 without a source
  // directory and 1 error. The size difference is unsigned, so a case must not list more rows
  // after than before.
  EXPECT_EQ(log.back(), "panel1 " + engine::DeletionNote(
                                        static_cast<int>(c.orphans.size() - c.orphansAfter.size()),
                                        static_cast<int>(kept), static_cast<int>(withoutSourceDir),
                                        static_cast<int>(c.errors.size())));
  EXPECT_EQ(window.labelContaDaCancellare.Caption(), "3");
  EXPECT_EQ(window.nextSteps, 1);
}

// Rows stay for different reasons. A missing source directory or a source entry of the same name,
// here even a directory called back.txt, keeps the row without an error, while a read-only file or
// an orphan that no longer exists adds an error row. The case names become test names, so they
// must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Deletions, OrphanDeletionTest,
    ::testing::Values(DeletionCase{"EmptyList", {"src/usr"}, {}, {}, {}, {}, {}, {}, {}},
                      DeletionCase{"DeletedFailedDeleted",
                                   {"src/usr"},
                                   {"dst/usr/o1.txt", "dst/usr/o2.txt", "dst/usr/o3.txt"},
                                   {"dst/usr/o2.txt"},
                                   {"g:\\usr\\o1.txt", "g:\\usr\\o2.txt", "g:\\usr\\o3.txt"},
                                   {"g:\\usr\\o2.txt"},
                                   {"NON Cancellato: g:\\usr\\o2.txt"},
                                   {"dst/usr/o2.txt"},
                                   {1, 2, 2}},
                      DeletionCase{"MissingSourceDirectoryKeepsTheRowSilently",
                                   {"src/usr"},
                                   {"dst/usr/gone/x.txt", "dst/usr/y.txt"},
                                   {},
                                   {"g:\\usr\\gone\\x.txt", "g:\\usr\\y.txt"},
                                   {"g:\\usr\\gone\\x.txt"},
                                   {},
                                   {"dst/usr/gone/x.txt"},
                                   {2, 2}},
                      DeletionCase{"AllDeleted",
                                   {"src/usr/sub"},
                                   {"dst/usr/sub/a.txt", "dst/usr/sub/b.txt"},
                                   {},
                                   {"g:\\usr\\sub\\a.txt", "g:\\usr\\sub\\b.txt"},
                                   {},
                                   {},
                                   {},
                                   {1, 1}},
                      DeletionCase{"ASourceEntryThatIsBackKeepsItsBackupSilently",
                                   {"src/usr/back.txt/"},
                                   {"dst/usr/back.txt", "dst/usr/z.txt"},
                                   {},
                                   {"g:\\usr\\back.txt", "g:\\usr\\z.txt"},
                                   {"g:\\usr\\back.txt"},
                                   {},
                                   {"dst/usr/back.txt"},
                                   {2, 2}},
                      DeletionCase{"AMissingOrphanFails",
                                   {"src/usr"},
                                   {},
                                   {},
                                   {"g:\\usr\\already gone.txt"},
                                   {"g:\\usr\\already gone.txt"},
                                   {"NON Cancellato: g:\\usr\\already gone.txt"},
                                   {},
                                   {2}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// The deleted file was the last one in its directory, and the directory must outlive it.
TEST_F(OrphanDeletionTest, NoDirectoryIsRemovedEvenWhenEmptied) {
  tree.Dir("src/usr/sub");
  tree.File("dst/usr/sub/only.txt");
  window.listBoxDaCancellare.SetRows({"g:\\usr\\sub\\only.txt"});
  CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_FALSE(tree.Exists("dst/usr/sub/only.txt"));
  EXPECT_TRUE(tree.Exists("dst/usr/sub"));
}

// The source directory exists, so the missing-directory rule does not keep this row. The link in
// the target path has to stop the deletion, and it does so with an error row rather than silently.
TEST_F(OrphanDeletionTest, AFileBehindALinkedTargetLevelIsNeverDeleted) {
  tree.Dir("src/usr/lnk");
  tree.File("outside/f.txt");
  tree.Symlink("dst/usr/lnk", tree.Native("outside"));
  window.listBoxDaCancellare.SetRows({"g:\\usr\\lnk\\f.txt"});
  CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_TRUE(tree.Exists("outside/f.txt"));
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"NON Cancellato: g:\\usr\\lnk\\f.txt"});
}

// An empty source text gives no drive to look on, so file and row both stay although the source
// directory exists. The next step still runs once, so the chain of steps is not broken.
TEST_F(OrphanDeletionTest, WithoutASourceTextNothingIsDeleted) {
  tree.Dir("src/usr");
  tree.File("dst/usr/a.txt");
  window.listBoxDaCancellare.SetRows({"g:\\usr\\a.txt"});
  CancellaOrfaniTRGClick(controls, "");
  RunJobs();
  EXPECT_TRUE(tree.Exists("dst/usr/a.txt"));
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{"g:\\usr\\a.txt"});
  EXPECT_EQ(window.nextSteps, 1);
}

// With an empty list only the end of the job is exercised: the failure text reaches the host, and
// the idle colour and the all-zero note must still follow.
TEST_F(OrphanDeletionTest, AFailingNextStepIsReportedAndTheRestOfTheEndRuns) {
  window.nextStepFailure = "Cannot open file x";
  CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(host.ReportedErrors(), std::vector<std::string>{"Cannot open file x"});
  EXPECT_EQ(window.listBoxDaCancellare.Colour(), engine::ListColour::Idle);
  EXPECT_EQ(window.statusBar.Panel(1), engine::DeletionNote(0, 0, 0, 0));
}

}  // namespace
