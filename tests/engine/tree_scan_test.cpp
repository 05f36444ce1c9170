// The tree scan and the two read commands, over temporary trees.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/paths/paths.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

class TreeScanTest : public testsupport::JobFixture {
 protected:
  // Scans root into the source list as "Leggi Sorgente" does and returns the rows in the order
  // the scan found them.
  Rows Scan(const std::string& root) {
    LeggiSRCClick(controls, root, lastScanRoot);
    // The click only starts the read; the log holds the rows once the jobs have run.
    RunJobs();
    Rows found;
    // The order of the scan is read from the log because the list box shows its rows sorted. "SRC
    // add " is eight characters long, so substr(8) leaves the bare path.
    for (const std::string& entry : window.log.Starting("SRC add "))
      found.push_back(entry.substr(8));
    return found;
  }

  // Set by both read commands to the root they scanned; it ends up empty when the target read has
  // no root to scan.
  std::string lastScanRoot;
};

// Depth first, each directory's own files before anything below it: the rows under any
// directory stand together, and those directly in it come first.
void ExpectDepthFirst(const Rows& found) {
  for (const std::string& row : found) {
    for (std::string dir = engine::DirOfPath(row); dir.size() > 3; dir = engine::DirOfPath(dir)) {
      const std::string prefix = dir + "\\";
      // The row that gave dir starts with the prefix itself, so the search finds at least one
      // match and first ends up no greater than last.
      std::size_t first = found.size(), last = 0;
      for (std::size_t k = 0; k < found.size(); ++k) {
        if (found[k].starts_with(prefix)) {
          first = std::min(first, k);
          last = k;
        }
      }
      bool deeperSeen = false;
      // Every position between the first and last match must match too; a foreign row in between
      // means the scan left the directory and came back.
      for (std::size_t k = first; k <= last; ++k) {
        ASSERT_TRUE(found[k].starts_with(prefix)) << found[k] << " splits the rows of " << dir;
        const bool direct = found[k].find('\\', prefix.size()) == std::string::npos;
        ASSERT_FALSE(direct && deeperSeen) << found[k] << " comes after a deeper row of " << dir;
        deeperSeen = deeperSeen || !direct;
      }
    }
  }
}

TEST_F(TreeScanTest, FindsTheRootsFilesThenEachSubdirectoryDepthFirstAndShowsThemSorted) {
  tree.File("src/usr/b.txt");
  tree.File("src/usr/a.txt");
  tree.File("src/usr/x/f.txt");
  tree.File("src/usr/x/y/g.txt");
  const Rows found = Scan("d:\\usr\\");
  ASSERT_EQ(found.size(), 4u);
  // Only the rows from the third on are compared: the scan may find a.txt and b.txt in either
  // order, but both must come before anything below x.
  EXPECT_EQ(Rows(found.begin() + 2, found.end()),
            (Rows{"d:\\usr\\x\\f.txt", "d:\\usr\\x\\y\\g.txt"}));
  EXPECT_EQ(window.listBoxSRC.Rows(), (Rows{"d:\\usr\\a.txt", "d:\\usr\\b.txt", "d:\\usr\\x\\f.txt",
                                            "d:\\usr\\x\\y\\g.txt"}));
  EXPECT_EQ(lastScanRoot, "d:\\usr\\");
}

TEST_F(TreeScanTest, EachFileIsAddedThenShownAfterPanelZeroIsSet) {
  tree.File("src/usr/a.txt");
  tree.File("src/usr/s/b.txt");
  Scan("d:\\usr\\");
  const Rows& log = window.log.Entries();
  const auto panel0 = std::find(log.begin(), log.end(), "panel0 in elaborazione");
  ASSERT_NE(panel0, log.end());
  // The range covers three entries: the one before the panel text, the text itself and the first
  // hand-over mark after it.
  EXPECT_EQ(Rows(panel0 - 1, panel0 + 2), (Rows{"SRC busy", "panel0 in elaborazione", "--"}));
  // Rows go over in batches: between hand-overs and the count, each row is added, then shown.
  Rows rowActions;
  // Stops at NextStep, the entry for the job's end, and drops hand-over marks and progress
  // entries, whose number may vary. One file per directory keeps the expected order fixed.
  for (auto entry = panel0 + 1; entry != log.end() && *entry != "NextStep"; ++entry) {
    if (*entry != "--" && !entry->starts_with("progress ")) rowActions.push_back(*entry);
  }
  EXPECT_EQ(rowActions, (Rows{"SRC add d:\\usr\\a.txt", "panel1 d:\\usr\\a.txt",
                              "SRC add d:\\usr\\s\\b.txt", "panel1 d:\\usr\\s\\b.txt"}));
}

TEST_F(TreeScanTest, AWideAndDeepTreeIsFoundDepthFirst) {
  for (const char* dir : {"p", "q", "r"}) {
    for (const char* sub : {"", "/m", "/m/n", "/o"}) {
      for (const char* file : {"1", "2"}) {
        tree.File(std::string("src/usr/") + dir + sub + "/" + file + ".txt");
      }
    }
  }
  tree.File("src/usr/top.txt");
  const Rows found = Scan("d:\\usr\\");
  // Three directories, each with four places for files (itself, m, m/n and o) and two files in
  // each, give 24 rows; top.txt is the 25th.
  EXPECT_EQ(found.size(), 25u);
  EXPECT_EQ(found.front(), "d:\\usr\\top.txt");
  ExpectDepthFirst(found);
}

struct FilterCase {
  // Becomes the last part of the test's name, so it must be unique in the suite and free of spaces
  // and punctuation.
  const char* name;
  std::vector<std::string> files;  // under src/usr
  Rows expected;                   // the sorted list
};

class ScanFilterTest : public TreeScanTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ScanFilterTest, ListsFilesOfEnteredDirectoriesOnly) {
  for (const std::string& file : GetParam().files) tree.File("src/usr/" + file);
  Scan("d:\\usr\\");
  EXPECT_EQ(window.listBoxSRC.Rows(), GetParam().expected);
}

// A leading dot bars a directory at any depth, as k/.h shows, but not a file. In the case-ignoring
// example, plain byte order would put B.txt before a.txt.
INSTANTIATE_TEST_SUITE_P(
    Filters, ScanFilterTest,
    ::testing::Values(
        FilterCase{"GitDirectoryNotEntered", {".git/config", "a.c"}, {"d:\\usr\\a.c"}},
        FilterCase{
            "DotFilesListed", {".profile", ".hidden"}, {"d:\\usr\\.hidden", "d:\\usr\\.profile"}},
        FilterCase{"HiddenDirectoryNotEntered",
                   {".cache/x/y.txt", "k/.h/z.txt", "k/v.txt"},
                   {"d:\\usr\\k\\v.txt"}},
        FilterCase{"NameWithoutDotListed",
                   {"README", "sub/Makefile"},
                   {"d:\\usr\\README", "d:\\usr\\sub\\Makefile"}},
        FilterCase{"SortedWithCaseIgnored",
                   {"B.txt", "a.txt", "C/d.txt"},
                   {"d:\\usr\\a.txt", "d:\\usr\\B.txt", "d:\\usr\\C\\d.txt"}},
        FilterCase{"OnlyDeeperFilesOfADirectoryOfDirectories",
                   {"d1/d2/d3/deep.txt"},
                   {"d:\\usr\\d1\\d2\\d3\\deep.txt"}}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(TreeScanTest, AnEmptyDirectoryLeavesNoRow) {
  tree.Dir("src/usr/empty");
  tree.Dir("src/usr/nest/inner");
  tree.File("src/usr/one.txt");
  Scan("d:\\usr\\");
  EXPECT_EQ(window.listBoxSRC.Rows(), Rows{"d:\\usr\\one.txt"});
}

TEST_F(TreeScanTest, ADriveRootAsRootGivesRowsDirectlyUnderIt) {
  tree.File("src/name.txt");
  tree.File("src/sub/f.txt");
  Scan("d:\\");
  EXPECT_EQ(window.listBoxSRC.Rows(), (Rows{"d:\\name.txt", "d:\\sub\\f.txt"}));
}

TEST_F(TreeScanTest, AMissingRootGivesAnEmptyListAndAnOrdinaryEnd) {
  // A root that does not exist takes the ordinary way out: one NextStep, the list idle again and
  // the panels back at rest, with no row added.
  const Rows found = Scan("d:\\nothere\\");
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(window.listBoxSRC.Rows().empty());
  EXPECT_EQ(window.nextSteps, 1);
  EXPECT_EQ(window.listBoxSRC.Colour(), engine::ListColour::Idle);
  EXPECT_EQ(window.statusBar.Panel(0), "in attesa di comandi");
  EXPECT_EQ(window.statusBar.Panel(1), "");
}

TEST_F(TreeScanTest, LinksToDirectoriesAndLoopsOfLinksAreNotFollowed) {
  tree.File("src/usr/real/r.txt");
  tree.File("outside/secret.txt");
  tree.Symlink("src/usr/toreal", "real");
  tree.Symlink("src/usr/tooutside", tree.Native("outside"));
  // Following this link would lead from real back to usr and into real again without end; self and
  // the loop1 and loop2 pair are further traps of that kind.
  tree.Symlink("src/usr/real/up", "..");
  tree.Symlink("src/usr/self", ".");
  tree.Symlink("src/usr/loop1", "loop2");
  tree.Symlink("src/usr/loop2", "loop1");
  Scan("d:\\usr\\");
  for (const std::string& row : window.listBoxSRC.Rows()) {
    // The backslash after each name limits the check to rows reached through a link; a row for the
    // link itself would pass.
    for (const char* unfollowed :
         {"toreal\\", "tooutside\\", "up\\", "self\\", "loop1\\", "loop2\\"}) {
      EXPECT_EQ(row.find(unfollowed), std::string::npos) << row;
    }
  }
  EXPECT_EQ(window.log.Starting("SRC add d:\\usr\\real\\r.txt").size(), 1u);
  EXPECT_EQ(window.nextSteps, 1);
}

// The count runs three above the descriptors open outside this function: readdir also returns the
// entries . and .., and the open directory stream holds a descriptor of its own.
int OpenFiles() {
  int count = 0;
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds) != nullptr) ++count;
    closedir(fds);
  }
  return count;
}

TEST_F(TreeScanTest, ATreeDeeperThanTheOpenFileLimitIsListedWhole) {
  constexpr int kDepth = 48;
  std::string dir = "src/usr";
  Rows expected;
  std::string rowDir = "d:\\usr\\";
  for (int level = 0; level < kDepth; ++level) {
    dir += "/l";
    rowDir += "l\\";
    tree.File(dir + "/f.txt");
    // The rows are already in the list's sorted order, since f.txt sorts before the next level's
    // l.
    expected.push_back(rowDir + "f.txt");
  }
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit lowered = saved;
  // Only the soft limit drops, so the saved value can be put back afterwards. The tree is built
  // before this point, under the normal limit.
  lowered.rlim_cur = OpenFiles() + 12;
  // Guards the premise of the test: with 48 or more descriptors allowed, a scan holding one open
  // per level might still succeed.
  ASSERT_LT(lowered.rlim_cur, static_cast<rlim_t>(kDepth));
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  Scan("d:\\usr\\");
  // Restored before the expectation, so that later tests in the same process get the normal limit
  // back.
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(window.listBoxSRC.Rows(), expected);
}

TEST_F(TreeScanTest, ReadSourceEmptiesTheFiveListsInOrderAndLeavesTheCounters) {
  window.labelContaCopiati.SetCaption("7");
  for (auto* list : {&window.listBoxSRC, &window.listBoxTRG, &window.listBoxCopiati,
                     &window.listBoxError, &window.listBoxDaCancellare}) {
    list->SetRows({"x:\\old"});
  }
  tree.File("src/usr/a.txt");
  Scan("d:\\usr\\");
  // Compares entries 1 to 5 of the log, the five clears, which pins their order; entry 0 is left
  // unchecked.
  EXPECT_EQ(Rows(window.log.Entries().begin() + 1, window.log.Entries().begin() + 6),
            (Rows{"SRC clear", "TRG clear", "Copiati clear", "DaCancellare clear", "Error clear"}));
  EXPECT_EQ(window.listBoxSRC.Rows(), Rows{"d:\\usr\\a.txt"});
  for (auto* list : {&window.listBoxTRG, &window.listBoxCopiati, &window.listBoxError,
                     &window.listBoxDaCancellare}) {
    EXPECT_TRUE(list->Rows().empty());
  }
  EXPECT_EQ(window.labelContaCopiati.Caption(), "7");
  EXPECT_EQ(window.labelContaDaCancellare.Caption(), "0");
}

struct ReadTargetCase {
  const char* name;
  std::string editSrc;
  std::string editTrg;
  std::string root;  // expected root of the last scan
  Rows found;
};

class ReadTargetTest : public TreeScanTest, public ::testing::WithParamInterface<ReadTargetCase> {};

TEST_P(ReadTargetTest, ScansTheSourceDirectoryOnTheTargetDriveIntoTheTargetListOnly) {
  const ReadTargetCase& c = GetParam();
  tree.File("src/usr/s.txt");
  tree.File("dst/usr/t.txt");
  tree.File("dst/usr/sub/u.txt");
  for (auto* list : {&window.listBoxTRG, &window.listBoxCopiati, &window.listBoxError,
                     &window.listBoxDaCancellare}) {
    // The old rows show what the command touches: the target list must lose its row even when
    // there is no root to scan, and the other three must keep theirs.
    list->SetRows({"x:\\kept"});
  }
  LeggiTRGClick(controls, c.editSrc, c.editTrg, lastScanRoot);
  RunJobs();
  EXPECT_EQ(lastScanRoot, c.root);
  EXPECT_EQ(window.listBoxTRG.Rows(), c.found);
  for (auto* list : {&window.listBoxCopiati, &window.listBoxError, &window.listBoxDaCancellare}) {
    EXPECT_EQ(list->Rows(), Rows{"x:\\kept"});
  }
  EXPECT_EQ(window.log.Starting("TRG clear").size(), 1u);
  // Holds for the cases without a root too: the command still reaches its ordinary end exactly
  // once.
  EXPECT_EQ(window.nextSteps, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, ReadTargetTest,
    ::testing::Values(ReadTargetCase{"LetterReplaced",
                                     "d:\\usr\\",
                                     "g",
                                     "g:\\usr\\",
                                     {"g:\\usr\\sub\\u.txt", "g:\\usr\\t.txt"}},
                      ReadTargetCase{"OnlyTheFirstLetterTaken",
                                     "d:\\usr\\",
                                     "gh",
                                     "g:\\usr\\",
                                     {"g:\\usr\\sub\\u.txt", "g:\\usr\\t.txt"}},
                      ReadTargetCase{"NoTargetDrive", "d:\\usr\\", "", "", {}},
                      ReadTargetCase{"NoSourceDirectory", "", "g", "", {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
