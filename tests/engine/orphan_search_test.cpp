// The orphan search over temporary trees: drive d is "src", drive g is "dst".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/jobs/Orfani.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// One search. Target rows are text only and no file is created for them, so the result depends on
// the source tree alone.
struct OrphanCase {
  const char* name;
  Rows sourceFiles;  // under the tree's root
  Rows sourceDirs;
  Rows targetRows;  // the target list at the press
  // The source text handed to the click. Its drive letter is what counts; the directory after it
  // plays no part.
  std::string editSrc;
  Rows orphans;
};

class OrphanSearchTest : public testsupport::JobFixture,
                         public ::testing::WithParamInterface<OrphanCase> {};

// Fills the lists, runs the search and checks the orphans found, together with the traces it
// leaves in the window.
TEST_P(OrphanSearchTest, ListsTheTargetRowsWithoutAnySourceEntry) {
  const OrphanCase& c = GetParam();
  for (const std::string& file : c.sourceFiles) tree.File(file);
  for (const std::string& dir : c.sourceDirs) tree.Dir(dir);
  window.listBoxTRG.SetRows(c.targetRows);
  // Both lists start with a stale row, which would show up in the comparisons below if the search
  // did not clear them.
  window.listBoxError.SetRows({"d:\\usr\\failed copy"});
  window.listBoxDaCancellare.SetRows({"g:\\usr\\earlier orphan"});
  CercaOrfaniTRGClick(controls, c.editSrc);
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), c.orphans);
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(window.listBoxTRG.Rows(), c.targetRows);
  // The item index must step through the target list one row at a time, whether or not the row is
  // an orphan: three rows give 1, 2, 3, and an empty list gives none.
  std::vector<int> counters;
  for (int k = 1; k <= static_cast<int>(c.targetRows.size()); ++k) counters.push_back(k);
  EXPECT_EQ(window.listBoxTRG.ItemIndexes(), counters);
  EXPECT_EQ(window.labelContaDaCancellare.Caption(), std::to_string(c.orphans.size()));
  // One repaint for each orphan added, not for each row examined.
  EXPECT_EQ(window.log.Starting("DaCancellare repaint").size(), c.orphans.size());
  EXPECT_EQ(window.log.Starting("panel1").size(), 1u);  // only the end empties it
  EXPECT_EQ(window.nextSteps, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, OrphanSearchTest,
    ::testing::Values(OrphanCase{"EmptyTargetList", {}, {}, {}, "d:\\usr\\", {}},
                      OrphanCase{"EveryFileStillThere",
                                 {"src/usr/a.txt", "src/usr/s/b.txt"},
                                 {},
                                 {"g:\\usr\\a.txt", "g:\\usr\\s\\b.txt"},
                                 "d:\\usr\\",
                                 {}},
                      OrphanCase{"OrphansAreTargetPathsInListOrder",
                                 {"src/usr/b.txt"},
                                 {},
                                 {"g:\\usr\\a.txt", "g:\\usr\\b.txt", "g:\\usr\\old.txt"},
                                 "d:\\usr\\",
                                 {"g:\\usr\\a.txt", "g:\\usr\\old.txt"}},
                      OrphanCase{"AnyEntryCountsAsPresent",
                                 {"src/usr/.hidden"},
                                 {"src/usr/nowadir"},
                                 {"g:\\usr\\.hidden", "g:\\usr\\nowadir"},
                                 "d:\\usr\\",
                                 {}},
                      OrphanCase{
                          "AWholeMissingSourceDirectory",
                          {"src/usr/keep.txt"},
                          {},
                          {"g:\\usr\\gone\\a.txt", "g:\\usr\\gone\\b\\c.txt", "g:\\usr\\keep.txt"},
                          "d:\\usr\\",
                          {"g:\\usr\\gone\\a.txt", "g:\\usr\\gone\\b\\c.txt"}},
                      OrphanCase{"OnlyTheSourceLetterIsUsed",
                                 {"src/usr/a.txt"},
                                 {},
                                 {"g:\\usr\\a.txt", "g:\\usr\\z.txt"},
                                 "d:\\elsewhere\\",
                                 {"g:\\usr\\z.txt"}},
                      OrphanCase{"NoSourceTextNamesNoOrphan", {}, {}, {"g:\\usr\\a.txt"}, "", {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
