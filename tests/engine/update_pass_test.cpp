// The update pass and MakeDirPath, over temporary trees: drive d is "src", drive g is "dst".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <tuple>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

// Two fixed stamps an hour apart, so that older, equal and newer do not depend on when the files
// are made or the test runs.
constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = kOld + 3600;

struct Stamped {
  std::string path;  // under the tree's root
  std::time_t mtime;
  std::string content;
};

struct PassCase {
  const char* name;
  std::vector<Stamped> files;  // created before the pass
  Rows readOnly;               // files made read-only
  Rows sourceRows;             // the source list at the press (already sorted)
  // Text rather than a single letter, so that a case can give a drive of two characters; every row
  // of the pass then fails.
  std::string driveTRG;
  // When set, a row that was copied or found up to date leaves the source list, while a failed row
  // stays. When clear, the source list is left as it was.
  bool option;
  Rows copied;
  Rows errors;
  Rows sourceAfter;
  // The one-based position selected for each row as its turn comes. A removed row lets the next
  // one move up into its place, so three removed rows give 1, 1, 1, and a failed second row that
  // stays gives 1, 1, 2.
  std::vector<int> itemIndexes;
  // Only the paths named here are read back, so a case with an empty list checks the rows and not
  // the contents.
  std::vector<std::pair<std::string, std::string>> contentsAfter;  // path, content
};

class UpdatePassFixture : public testsupport::JobFixture {
 protected:
  // Fills the source list before the click and runs the jobs after it, so the expectations that
  // follow a call see the finished pass.
  void Pass(const Rows& rows, const std::string& driveTRG, bool option) {
    window.listBoxSRC.SetRows(rows);
    ConfrontaClick(controls, driveTRG, option);
    RunJobs();
  }
};

// Every case with the pass's copies made one after another, and with several in flight.
class UpdatePassTest : public UpdatePassFixture,
                       public ::testing::WithParamInterface<std::tuple<PassCase, int>> {
 protected:
  // The number of copies is set here, ahead of the test body, because the body starts the pass
  // itself.
  void SetUp() override { CopiesInFlightOntoTarget(std::get<1>(GetParam())); }
};

// The pass's rows, with one copy at a time and with several in flight.
class UpdatePassRowsTest : public UpdatePassFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { CopiesInFlightOntoTarget(GetParam()); }
};

// Test names must be unique and hold no blanks or punctuation, so the count is appended as plain
// digits: the same case runs as EqualStampsNotCopiedInFlight1 and EqualStampsNotCopiedInFlight4.
std::string InFlightName(int copiesInFlight) { return "InFlight" + std::to_string(copiesInFlight); }

TEST_P(UpdatePassTest, CopiesWhatIsDueAndRecordsEachOutcome) {
  const PassCase& c = std::get<0>(GetParam());
  for (const Stamped& file : c.files) tree.File(file.path, file.content, file.mtime);
  // Has to follow the loop that writes the files, since these paths are among the files it
  // creates.
  for (const std::string& path : c.readOnly) tree.SetReadOnly(path);
  // Leftovers of an earlier run are planted in both result lists. A pass that did not clear them
  // would show them among its own rows in the comparisons below.
  window.listBoxError.SetRows({"stale error"});
  window.listBoxCopiati.SetRows({"stale copy"});
  Pass(c.sourceRows, c.driveTRG, c.option);
  EXPECT_EQ(window.listBoxCopiati.Rows(), c.copied);
  EXPECT_EQ(window.listBoxError.Rows(), c.errors);
  EXPECT_EQ(window.listBoxSRC.Rows(), c.sourceAfter);
  EXPECT_EQ(window.listBoxSRC.ItemIndexes(), c.itemIndexes);
  EXPECT_EQ(window.labelContaCopiati.Caption(), std::to_string(c.copied.size()));
  for (const auto& [path, content] : c.contentsAfter) EXPECT_EQ(tree.Read(path), content) << path;
  // The pass hands on to the next step exactly once, also when rows failed or nothing was copied.
  EXPECT_EQ(window.nextSteps, 1);
}

// This list and the sources below must stand before kPassCases: objects at namespace scope in one
// file are initialised in the order they are written, and the table copies both.
const Rows kThree = {"d:\\usr\\a.txt", "d:\\usr\\b.txt", "d:\\usr\\c.txt"};
const std::vector<Stamped> kThreeSources = {
    {"src/usr/a.txt", kNew, "A"}, {"src/usr/b.txt", kNew, "B"}, {"src/usr/c.txt", kNew, "C"}};

// Takes the first list by value, so the shared kThreeSources stays as it is for the other cases.
std::vector<Stamped> With(std::vector<Stamped> files, const std::vector<Stamped>& more) {
  files.insert(files.end(), more.begin(), more.end());
  return files;
}

// In OptionSetKeepsExactlyTheFailedRows a.txt is copied from position 1 and removed, b.txt moves
// up to 1, fails on its read-only target and stays, and c.txt is then handled at 2. An up-to-date
// row lands in neither result list, but still leaves the source list when the option is set, as
// EqualStampsNotCopied shows. With "d" as target drive each file is compared with itself, so its
// stamps are equal and nothing is copied.
const PassCase kPassCases[] = {
    PassCase{"MissingTargetCopiedWithEveryLevelMade",
             {{"src/usr/a/b/c.txt", kNew, "abc"}},
             {},
             {"d:\\usr\\a\\b\\c.txt"},
             "g",
             false,
             {"g:\\usr\\a\\b\\c.txt"},
             {},
             {"d:\\usr\\a\\b\\c.txt"},
             {1},
             {{"dst/usr/a/b/c.txt", "abc"}}},
    PassCase{
        "RowsInDirectoriesThePassMadeAreCopied",
        {{"src/usr/n/a.txt", kNew, "a"},
         {"src/usr/n/b.txt", kNew, "b"},
         {"src/usr/n/m/c.txt", kNew, "c"},
         {"src/usr/n/z.txt", kNew, "z"},
         {"dst/usr/keep.txt", kOld, "k"}},
        {},
        {"d:\\usr\\n\\a.txt", "d:\\usr\\n\\b.txt", "d:\\usr\\n\\m\\c.txt", "d:\\usr\\n\\z.txt"},
        "g",
        false,
        {"g:\\usr\\n\\a.txt", "g:\\usr\\n\\b.txt", "g:\\usr\\n\\m\\c.txt", "g:\\usr\\n\\z.txt"},
        {},
        {"d:\\usr\\n\\a.txt", "d:\\usr\\n\\b.txt", "d:\\usr\\n\\m\\c.txt", "d:\\usr\\n\\z.txt"},
        {1, 2, 3, 4},
        {{"dst/usr/n/a.txt", "a"},
         {"dst/usr/n/b.txt", "b"},
         {"dst/usr/n/m/c.txt", "c"},
         {"dst/usr/n/z.txt", "z"},
         {"dst/usr/keep.txt", "k"}}},
    PassCase{"EqualStampsNotCopied",
             {{"src/usr/x.txt", kOld, "new"}, {"dst/usr/x.txt", kOld, "old"}},
             {},
             {"d:\\usr\\x.txt"},
             "g",
             true,
             {},
             {},
             {},
             {1},
             {{"dst/usr/x.txt", "old"}}},
    PassCase{"NewerTargetNotCopied",
             {{"src/usr/x.txt", kOld, "src"}, {"dst/usr/x.txt", kNew, "dst"}},
             {},
             {"d:\\usr\\x.txt"},
             "g",
             false,
             {},
             {},
             {"d:\\usr\\x.txt"},
             {1},
             {{"dst/usr/x.txt", "dst"}}},
    PassCase{"OlderTargetReplaced",
             {{"src/usr/x.txt", kNew, "src"}, {"dst/usr/x.txt", kOld, "dst"}},
             {},
             {"d:\\usr\\x.txt"},
             "g",
             false,
             {"g:\\usr\\x.txt"},
             {},
             {"d:\\usr\\x.txt"},
             {1},
             {{"dst/usr/x.txt", "src"}}},
    PassCase{"OptionSetAllCopiedEmptiesTheSourceList",
             kThreeSources,
             {},
             kThree,
             "g",
             true,
             {"g:\\usr\\a.txt", "g:\\usr\\b.txt", "g:\\usr\\c.txt"},
             {},
             {},
             {1, 1, 1},
             {{"dst/usr/b.txt", "B"}}},
    PassCase{"OptionSetKeepsExactlyTheFailedRows",
             With(kThreeSources, {{"dst/usr/b.txt", kOld, "old"}}),
             {"dst/usr/b.txt"},
             kThree,
             "g",
             true,
             {"g:\\usr\\a.txt", "g:\\usr\\c.txt"},
             {"d:\\usr\\b.txt"},
             {"d:\\usr\\b.txt"},
             {1, 1, 2},
             {{"dst/usr/b.txt", "old"}}},
    PassCase{"OptionClearLeavesTheSourceList",
             With(kThreeSources, {{"dst/usr/b.txt", kOld, "old"}, {"dst/usr/c.txt", kNew, "C"}}),
             {"dst/usr/b.txt"},
             kThree,
             "g",
             false,
             {"g:\\usr\\a.txt"},
             {"d:\\usr\\b.txt"},
             kThree,
             {1, 2, 3},
             {}},
    PassCase{"TwoLetterDriveTextFails",
             kThreeSources,
             {},
             kThree,
             "gh",
             false,
             {},
             kThree,
             kThree,
             {1, 2, 3},
             {}},
    PassCase{"TargetDriveIsTheSourceDrive",
             kThreeSources,
             {},
             kThree,
             "d",
             true,
             {},
             {},
             {},
             {1, 1, 1},
             {{"src/usr/a.txt", "A"}}},
    PassCase{"VanishedSourceRowReportedAndKept",
             {{"src/usr/c.txt", kNew, "C"}},
             {},
             {"d:\\usr\\a.txt", "d:\\usr\\c.txt"},
             "g",
             true,
             {"g:\\usr\\c.txt"},
             {"d:\\usr\\a.txt"},
             {"d:\\usr\\a.txt"},
             {1, 2},
             {}},
    PassCase{"SourceThatIsNoPlainFileFails",
             {{"src/usr/dir/f.txt", kNew, "F"}},
             {},
             {"d:\\usr\\dir"},
             "g",
             false,
             {},
             {"d:\\usr\\dir"},
             {"d:\\usr\\dir"},
             {1},
             {}}};

// Combine runs each case with 1 and with 4 copies in flight against the same expected rows, so the
// number of copies may change neither the outcome nor the order of the lists.
INSTANTIATE_TEST_SUITE_P(Passes, UpdatePassTest,
                         ::testing::Combine(::testing::ValuesIn(kPassCases),
                                            ::testing::Values(1, 4)),
                         [](const auto& instance) {
                           return std::string(std::get<0>(instance.param).name) +
                                  InFlightName(std::get<1>(instance.param));
                         });

INSTANTIATE_TEST_SUITE_P(CopiesInFlight, UpdatePassRowsTest, ::testing::Values(1, 4),
                         [](const auto& instance) { return InFlightName(instance.param); });

TEST_P(UpdatePassRowsTest, ASecondPassCopiesNothing) {
  for (const Stamped& file : kThreeSources) tree.File(file.path, file.content, file.mtime);
  Pass(kThree, "g", false);
  // Stops here if the first pass did not copy, because an empty list after the second pass would
  // then prove nothing.
  ASSERT_EQ(window.listBoxCopiati.Rows().size(), 3u);
  Pass(kThree, "g", false);
  EXPECT_TRUE(window.listBoxCopiati.Rows().empty());
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(window.labelContaCopiati.Caption(), "0");
}

// The sources are looked at ahead of the targets, in blocks: over many blocks every row still
// meets its own source's look, a vanished one included, in order.
TEST_P(UpdatePassRowsTest, ManyRowsEachMeetTheirOwnSource) {
  Rows rows, copied, errors;
  for (int i = 0; i < 1300; ++i) {  // more than the looks made ahead at once
    char name[32];
    // Dividing by 300 spreads the rows over d0 to d4, and the zero-padded number keeps them in
    // sorted order, as a source list is at the press: row 1299 becomes usr\d4\f1299.
    std::snprintf(name, sizeof name, "usr\\d%d\\f%04d", i / 300, i);
    rows.push_back(std::string("d:\\") + name);
    std::string native = std::string("src/") + name;
    std::replace(native.begin(), native.end(), '\\', '/');
    // No file is made for these rows, so each must fail under its own path. A look matched to a
    // neighbouring row would put the wrong path in the errors.
    if (i % 7 == 3) {
      errors.push_back(rows.back());  // vanished since the scan
    } else if (i % 7 == 5) {
      // Equal stamps on both sides: the row is up to date and belongs in neither expected list.
      tree.File(native, "current", kOld);
      // substr(3) drops the leading "src", which leaves "/usr/..." to go under "dst".
      tree.File("dst" + native.substr(3), "current", kOld);
    } else {
      // The row's number is its content, so a copy made from another row's source can be told when
      // it is read back.
      tree.File(native, std::to_string(i), kNew);
      copied.push_back(std::string("g:\\") + name);
    }
  }
  Pass(rows, "g", false);
  EXPECT_EQ(window.listBoxCopiati.Rows(), copied);
  EXPECT_EQ(window.listBoxError.Rows(), errors);
  EXPECT_EQ(tree.Read("dst/usr/d4/f1299"), "1299");
  EXPECT_EQ(tree.Read("dst/usr/d0/f0005"), "current");
}

// With no rows there is nothing to copy, yet the stale error must go, the count must read 0 and
// the next step must still follow once.
TEST_P(UpdatePassRowsTest, AnEmptySourceListEmptiesTheResultListsAndEnds) {
  window.listBoxError.SetRows({"stale"});
  Pass({}, "g", false);
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(window.labelContaCopiati.Caption(), "0");
  EXPECT_EQ(window.nextSteps, 1);
}

TEST_P(UpdatePassRowsTest, EachRowShowsItsPathAndItsOutcomeInOrder) {
  tree.File("src/usr/a.txt", "A", kNew);
  Pass({"d:\\usr\\a.txt", "d:\\usr\\gone.txt"}, "g", false);
  // The prefix includes "d:", which keeps other texts of the same panel, such as the blank one at
  // the end of a job, out of the comparison.
  EXPECT_EQ(window.log.Starting("panel1 d:"),
            (Rows{"panel1 d:\\usr\\a.txt", "panel1 d:\\usr\\gone.txt"}));
  const Rows outcomes = {"Copiati add g:\\usr\\a.txt", "Copiati repaint",
                         "Error add d:\\usr\\gone.txt", "Error repaint"};
  Rows seen;
  for (const std::string& entry : window.log.Entries()) {
    // Keeps the rows added to the two result lists and the repaints of any list, so the check
    // covers each outcome being painted before the next row's is added.
    if (entry.starts_with("Copiati add") || entry.starts_with("Error add") ||
        entry.ends_with(" repaint")) {
      seen.push_back(entry);
    }
  }
  EXPECT_EQ(seen, outcomes);
}

TEST_P(UpdatePassRowsTest, ALinkedTargetLevelIsNeverWrittenThrough) {
  tree.File("src/usr/lnk/f.txt", "F", kNew);
  tree.Dir("outside");
  // The link stands in for the directory level lnk. Following it would create f.txt in "outside",
  // which is why that directory must still be empty at the end.
  tree.Symlink("dst/usr/lnk", tree.Native("outside"));
  Pass({"d:\\usr\\lnk\\f.txt"}, "g", false);
  EXPECT_EQ(window.listBoxError.Rows(), Rows{"d:\\usr\\lnk\\f.txt"});
  EXPECT_TRUE(tree.List("outside").empty());
}

// A target reached through a link, or a link or directory where the plain file's copy should
// be, is never taken as an up-to-date copy, however new it looks: the row fails and nothing
// behind the link is touched.
TEST_P(UpdatePassRowsTest, ATargetTheWalkCannotTrustFailsTheRow) {
  // The sources are stamped old and the files behind the links new. A pass that followed a link
  // would find a newer target, skip the row and report nothing; the expected error tells the two
  // apart.
  struct Case {
    const char* source;  // under src/usr, stamped old
    // A plain function pointer, so the lambdas in the table must capture nothing and take the tree
    // as their argument.
    void (*plant)(testsupport::TempTree& tree);
    const char* link;  // the link planted, when there is one
  };
  const Case cases[] = {
      {"lnk/f.txt",
       [](testsupport::TempTree& planted) {
         planted.File("outside/lnk/f.txt", "theirs", kNew);
         planted.Symlink("dst/usr/lnk", planted.Native("outside/lnk"));
       },
       "dst/usr/lnk"},
      {"f.txt",
       [](testsupport::TempTree& planted) {
         planted.File("outside/f.txt", "theirs", kNew);
         planted.Symlink("dst/usr/f.txt", planted.Native("outside/f.txt"));
       },
       "dst/usr/f.txt"},
      {"d.txt", [](testsupport::TempTree& planted) { planted.Dir("dst/usr/d.txt"); }, nullptr},
  };
  Rows sources;
  for (const Case& c : cases) {
    // The link has to exist before the tree is asked how it shows. A case skipped below has still
    // planted its outside file, so the two reads at the end hold either way.
    c.plant(tree);
    // Where the system shows a link to a file as the file (Wine), the case cannot be told.
    if (c.link && !tree.ShowsAsLink(c.link)) continue;
    tree.File("src/usr/" + std::string(c.source), "ours", kOld);
    sources.push_back("d:\\usr\\" + std::string(c.source));
    for (char& ch : sources.back()) ch = ch == '/' ? '\\' : ch;
  }
  Pass(sources, "g", false);
  // Compared with the rows actually listed, so a skipped case shortens both sides.
  EXPECT_EQ(window.listBoxError.Rows(), sources);
  EXPECT_TRUE(window.listBoxCopiati.Rows().empty());
  EXPECT_EQ(tree.Read("outside/lnk/f.txt"), "theirs");
  EXPECT_EQ(tree.Read("outside/f.txt"), "theirs");
}

struct DirPathCase {
  const char* name;
  std::string path;     // the target file path given
  Rows existingBefore;  // directories made first, under the tree's root
  Rows existingAfter;   // directories that must then exist
};

class MakeDirPathTest : public testsupport::JobFixture,
                        public ::testing::WithParamInterface<DirPathCase> {};

// Counting from 100 gives each name the same eight characters, nine with its separator. Thirty
// levels make 270, so the path built from them is longer than 255 characters. The separator is a
// parameter because the path given uses backslashes and the tree slashes.
std::string LongChain(char separator, int levels) {
  std::string chain;
  for (int level = 0; level < levels; ++level) {
    chain += "level" + std::to_string(100 + level) + separator;
  }
  return chain;
}

TEST_P(MakeDirPathTest, MakesEveryMissingLevelFromTheRootDown) {
  const DirPathCase& c = GetParam();
  for (const std::string& dir : c.existingBefore) tree.Dir(dir);
  platform::PathWalk walk(drives);
  engine::TTrovasco::MakeDirPath(walk, c.path);
  for (const std::string& dir : c.existingAfter) EXPECT_TRUE(tree.Exists(dir)) << dir;
}

// FileInTheRoot has no level to make, so it checks that the call copes with a path that has no
// directory part and that the root is still there.
INSTANTIATE_TEST_SUITE_P(
    Levels, MakeDirPathTest,
    ::testing::Values(DirPathCase{"AllMissing", "g:\\usr\\a\\b.txt", {}, {"dst/usr", "dst/usr/a"}},
                      DirPathCase{
                          "SomeExisting", "g:\\usr\\a\\b\\c.txt", {"dst/usr"}, {"dst/usr/a/b"}},
                      DirPathCase{"FileInTheRoot", "g:\\f.txt", {}, {"dst"}},
                      DirPathCase{"DeeperThanAByteCanCount",
                                  "g:\\" + LongChain('\\', 30) + "f.txt",
                                  {},
                                  {"dst/" + LongChain('/', 30)}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Uses the same fixture without a parameter, so this body must not call GetParam. The file
// occupies the place of the first level, usr, and must be neither replaced nor emptied to make
// room for the directories.
TEST_F(MakeDirPathTest, AFileInTheWayIsLeftAlone) {
  tree.File("dst/usr", "a file");
  platform::PathWalk walk(drives);
  engine::TTrovasco::MakeDirPath(walk, "g:\\usr\\a\\b.txt");
  EXPECT_EQ(tree.Read("dst/usr"), "a file");
}

}  // namespace
