// The batch mode as a scheduler runs it: a separate process over temporary drives, its exit
// status, its output, the target it leaves and the lists it writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "batch_fixture.h"
#include "export/deletion_script.h"
#include "platform/runs/target_lock.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;

// Starts the real program on temporary directories that stand for the drives d and g, then
// compares exit status, output, list files and the target tree with what the arguments should
// give. SourceFiles lays out the source that most scenarios share, and the parameterized suites
// build on it with one table row per case. Several tests run the program more than once, since a
// second run shows what the first left behind: an unchanged target, a released lock, or a stopped
// copy that can be completed. The last tests signal a running process and accept a partial target,
// but not a damaged one.
constexpr std::time_t kOld = 1600000000;
constexpr std::time_t kNew = 1700000000;

// EXPECT_EQ is used because ASSERT_EQ cannot stand in a function that returns a value. If stat
// fails, the test is marked as failed and goes on with the zeroed time.
struct timespec Mtime(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
  return status.st_mtim;
}

// The expected script comes from the program's own builder, so the tests check which orphans are
// listed, not how the script is worded. The lambda hands out views into orphans, which stays alive
// for the whole call.
std::string Script(const std::vector<std::string>& orphans) {
  return exporting::BuildDeletionScript(static_cast<int>(orphans.size()),
                                        [&](int k) { return std::string_view(orphans[k]); });
}

class BatchRunTest : public BatchFixture {
 protected:
  // Three directory depths, and one name with a space and a non-ASCII letter, given as its UTF-8
  // bytes. The space also ends the \xa8 escape; a hexadecimal digit in its place would be read as
  // part of it.
  void SourceFiles() {
    tree.File("d/usr/a.txt", "alpha", kOld);
    tree.File("d/usr/sub/b.txt", "beta", kOld);
    tree.File("d/usr/sub/deep/c.txt", "gamma", kOld);
    tree.File("d/usr/\xc3\xa8 spazio.txt", "delta", kOld);
  }
};

TEST_F(BatchRunTest, AFirstMirrorCopiesEverythingAndAnUnchangedRunTouchesNothing) {
  SourceFiles();
  const std::string settingsBefore = tree.Read("cfg/TROVASCO32.INI");

  const auto first = Run({"--batch", "--lists", tree.Native("lists")});
  EXPECT_EQ(first.status, 0) << first.errors;
  EXPECT_THAT(first.output, HasSubstr("Riepilogo: 4 file letti, 4 copiati, 0 errori, 0 orfani"));
  EXPECT_EQ(first.errors, "");
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")), FilesBelow(tree.Native("d/usr")));
  // A copy takes over its source's modification time instead of the time of copying.
  EXPECT_EQ(Mtime(tree.Native("g/usr/sub/deep/c.txt")).tv_sec, kOld);
  // Each row is preceded by CR LF, so the list starts with an empty line and has no line end after
  // the last row. The directory sub is walked at its place between the names, before the accented
  // one.
  EXPECT_EQ(ListFile("-copiati.txt"),
            "\r\ng:\\usr\\a.txt\r\ng:\\usr\\sub\\b.txt\r\ng:\\usr\\sub\\deep\\c.txt"
            "\r\ng:\\usr\\\xc3\xa8 spazio.txt");
  EXPECT_EQ(ListFile("-errori.txt"), "");
  // The script is written even when there is nothing to delete.
  EXPECT_EQ(ListFile("-cancella-orfani.bat"), Script({}));

  const struct timespec copiedAt = Mtime(tree.Native("g/usr/a.txt"));
  struct stat before {};
  stat(tree.Native("g/usr/a.txt").c_str(), &before);
  const auto second = Run({"--batch"});
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_THAT(second.output, HasSubstr("Riepilogo: 4 file letti, 0 copiati, 0 errori, 0 orfani"));
  struct stat after {};
  stat(tree.Native("g/usr/a.txt").c_str(), &after);
  // The inode is the telling check. A needless second copy would carry the source's stamp again
  // and leave the time as it was, but a new file put in the old one's place would have another
  // inode.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(Mtime(tree.Native("g/usr/a.txt")).tv_sec, copiedAt.tv_sec);
  // The settings file is read, never written.
  EXPECT_EQ(tree.Read("cfg/TROVASCO32.INI"), settingsBefore);
}

// One row of the orphan test. The lists must follow the order in which the test looks at the
// orphans, sub/b.txt first, because they are compared as vectors.
struct OrphanCase {
  const char* name;
  bool deleteOrphans;
  const char* outcome;
  std::vector<std::string> targetLeft;  // of the two orphans
  std::vector<std::string> orphansInScript;
};

class BatchOrphanTest : public BatchRunTest, public testing::WithParamInterface<OrphanCase> {};

// A first run fills the target, then the source changes and a second run has to catch up. Both
// removed files become orphans, but with --delete-orphans the one whose source directory still
// exists is deleted, while the one whose directory vanished too is left. That gives "1 cancellati,
// 1 lasciati" for sub/b.txt and sub/deep/c.txt.
TEST_P(BatchOrphanTest, ChangesAreCopiedAndOrphansReportedOrDeletedBehindTheGuard) {
  const OrphanCase& c = GetParam();
  SourceFiles();
  ASSERT_EQ(Run({"--batch"}).status, 0);
  tree.File("d/usr/a.txt", "alpha, changed", kNew);
  tree.File("d/usr/sub/new.txt", "new", kOld);
  std::filesystem::remove(tree.Native("d/usr/sub/b.txt"));     // its directory stays
  std::filesystem::remove_all(tree.Native("d/usr/sub/deep"));  // its directory goes too

  std::vector<std::string> arguments = {"--batch", "--lists", tree.Native("lists")};
  if (c.deleteOrphans) arguments.push_back("--delete-orphans");
  const auto run = Run(arguments);
  EXPECT_EQ(run.status, 0) << run.errors;
  // Read are a.txt, new.txt and the accented file; copied are the changed a.txt and the new
  // new.txt; orphans are b.txt and c.txt.
  EXPECT_THAT(run.output, HasSubstr("Riepilogo: 3 file letti, 2 copiati, 0 errori, 2 orfani "
                                    "trovati, " +
                                    std::string(c.outcome)));
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "alpha, changed");
  EXPECT_EQ(tree.Read("g/usr/sub/new.txt"), "new");
  std::vector<std::string> left;
  for (const char* orphan : {"sub/b.txt", "sub/deep/c.txt"}) {
    if (tree.Exists(std::string("g/usr/") + orphan)) left.push_back(orphan);
  }
  EXPECT_EQ(left, c.targetLeft);
  EXPECT_TRUE(tree.Exists("g/usr/sub/deep"));  // no directory is ever removed
  EXPECT_EQ(ListFile("-copiati.txt"), "\r\ng:\\usr\\a.txt\r\ng:\\usr\\sub\\new.txt");
  // The script holds the orphans still on the target after the run, so a file the run has deleted
  // itself is not in it.
  EXPECT_EQ(ListFile("-cancella-orfani.bat"), Script(c.orphansInScript));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutDeletion, BatchOrphanTest,
                         testing::Values(OrphanCase{"Reported",
                                                    false,
                                                    "0 cancellati, 0 lasciati",
                                                    {"sub/b.txt", "sub/deep/c.txt"},
                                                    {"g:\\usr\\sub\\b.txt",
                                                     "g:\\usr\\sub\\deep\\c.txt"}},
                                         OrphanCase{"Deleted",
                                                    true,
                                                    "1 cancellati, 1 lasciati",
                                                    {"sub/deep/c.txt"},
                                                    {"g:\\usr\\sub\\deep\\c.txt"}}),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(BatchRunTest, AFileThatCannotBeCopiedIsReportedAsItHappensAndEndsWithStatusOne) {
  SourceFiles();
  // The older stamp makes the source file due for copying, and the read-only mark then makes the
  // copy fail.
  tree.File("g/usr/a.txt", "older and read-only", kOld - 100);
  tree.SetReadOnly("g/usr/a.txt");
  const auto run = Run({"--batch", "--lists", tree.Native("lists")});
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.errors, HasSubstr("NON Copiato: d:\\usr\\a.txt"));
  EXPECT_THAT(run.output, HasSubstr("3 copiati, 1 errori"));
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "older and read-only");
  EXPECT_EQ(tree.Read("g/usr/sub/deep/c.txt"), "gamma");
  // The error list names the source file, whereas the list of copied files names the target.
  EXPECT_EQ(ListFile("-errori.txt"), "\r\nd:\\usr\\a.txt");
}

struct UsageCase {
  const char* name;
  const char* defaults;  // the [Defaults] lines
  std::vector<std::string> arguments;
  const char* says;
  bool pointsToHelp;  // a mistake of the command line's form; not one of the settings or disks
};

class BatchUsageTest : public BatchRunTest, public testing::WithParamInterface<UsageCase> {};

// The source is laid out in full, so a run that started by mistake would show up as files on g.
// Arguments beginning with @ are placeholders: the table is built before the fixture has a
// temporary tree, so the real paths can be filled in only here.
TEST_P(BatchUsageTest, EndsWithStatusTwoBeforeAnythingIsTouched) {
  const UsageCase& c = GetParam();
  SourceFiles();
  Settings(c.defaults);
  std::vector<std::string> arguments;
  for (const std::string& argument : c.arguments) {
    if (argument == "@blocked") {
      // With a plain file as its parent, blocked/lists cannot be created, which yields the "Not a
      // directory" of that row.
      tree.File("blocked");  // a file where the folder should be made
      arguments.push_back(tree.Native("blocked/lists"));
    } else {
      arguments.push_back(argument == "@missing" ? tree.Native("missing") : argument);
    }
  }
  const auto run = Run(arguments);
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.errors, HasSubstr(c.says));
  // Compared in both directions: the pointer to --help must be there for a mistake of form and
  // must be absent otherwise.
  EXPECT_EQ(run.errors.find("Prova 'trovasco32 --help'.") != std::string::npos, c.pointsToHelp)
      << run.errors;
  EXPECT_TRUE(tree.List("g").empty());
  EXPECT_TRUE(tree.List("lists").empty());
  EXPECT_FALSE(tree.Exists("missing"));
}

// A usable pair of choices, so that the rows built on it fail because of their arguments and not
// their settings.
const char kStored[] = "SrcPath=d:\\usr\\\nTrgDrive=g\n";

// Some rows differ in small ways. An empty SrcPath is refused as a bad source, while a missing one
// is reported as "manca SrcPath". After "--", even "--quiet" counts as a plain argument and is
// unexpected.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, BatchUsageTest,
    testing::Values(
        UsageCase{
            "UnknownOption", kStored, {"--batch", "--bogus"}, "opzione sconosciuta: --bogus", true},
        UsageCase{
            "UnknownShortOption", kStored, {"--batch", "-x"}, "opzione sconosciuta: -x", true},
        UsageCase{
            "MissingValue", kStored, {"--batch", "--source"}, "--source vuole un valore", true},
        UsageCase{"NoBatch", kStored, {"--source", "d:\\usr\\"}, "manca --batch", true},
        UsageCase{"StrayArgument", kStored, {"--batch", "d:\\usr\\"}, "argomento inatteso", true},
        UsageCase{"OperandAfterTheOptionsEnd",
                  kStored,
                  {"--batch", "--", "--quiet"},
                  "argomento inatteso: --quiet",
                  true},
        UsageCase{
            "NoSuchSource", kStored, {"--batch", "--source", "d:\\nope"}, "la sorgente", false},
        UsageCase{"NoSuchNativeSource",
                  kStored,
                  {"--batch", "--source", "@missing"},
                  "la sorgente",
                  false},
        UsageCase{"EmptyStoredSource", "SrcPath=\nTrgDrive=g\n", {"--batch"}, "la sorgente", false},
        UsageCase{
            "NoSuchDrive", kStored, {"--batch", "--target", "q"}, "la destinazione \"q\"", false},
        UsageCase{"NotALetter", kStored, {"--batch", "--target", "gg"}, "la destinazione", false},
        UsageCase{"EmptyStoredTarget",
                  "SrcPath=d:\\usr\\\nTrgDrive=\n",
                  {"--batch"},
                  "la destinazione",
                  false},
        UsageCase{"NoStoredChoices", "", {"--batch"}, "manca SrcPath (o --source)", false},
        UsageCase{"ListsDirectoryCannotBeMade",
                  kStored,
                  {"--batch", "--lists", "@blocked"},
                  "/blocked/lists\" non si può creare: Not a directory",
                  false}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(BatchRunTest, HelpAndVersionAnswerWithoutAWindow) {
  const auto help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.output, HasSubstr("--delete-orphans"));
  const auto version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_TRUE(version.output.starts_with("trovasco32 ")) << version.output;
  // The short forms answer the same.
  for (const auto& [shortForm, answer] : {std::pair{"-h", help}, std::pair{"-V", version}}) {
    const auto run = Run({shortForm});
    EXPECT_EQ(run.status, 0) << shortForm;
    EXPECT_EQ(run.output, answer.output) << shortForm;
  }
}

TEST_F(BatchRunTest, TheSourceMayBeGivenAsADriveLetterPathOrANativeDirectory) {
  SourceFiles();
  for (const std::string& source : {std::string("D:\\usr"), tree.Native("d/usr/")}) {
    const auto run = Run({"--batch", "--source", source, "--target", "G:"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_THAT(run.output, HasSubstr("Sorgente d:\\usr\\, destinazione g:")) << source;
  }
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")), FilesBelow(tree.Native("d/usr")));
}

TEST_F(BatchRunTest, ASecondRunOnTheSameTargetRefusesWhileTheLockIsHeld) {
  SourceFiles();
  // The lock is taken in the test's own process, which therefore needs the same runtime directory
  // as the started program for the two to meet on one lock.
  setenv("XDG_RUNTIME_DIR", tree.Native("run").c_str(), 1);
  {
    std::string failure;
    const auto held = platform::TargetLock::TryTake(tree.Native("g"), failure);
    ASSERT_NE(held, nullptr) << failure;
    const auto refused = Run({"--batch"});
    EXPECT_EQ(refused.status, 2);
    EXPECT_THAT(refused.errors, HasSubstr("la destinazione è già in uso"));
    // Nothing is wrong with the command line: no pointer to --help.
    EXPECT_THAT(refused.errors, testing::Not(HasSubstr("--help")));
    EXPECT_TRUE(tree.List("g").empty());
  }
  EXPECT_EQ(Run({"--batch"}).status, 0);
  EXPECT_EQ(tree.Read("g/usr/a.txt"), "alpha");
}

TEST_F(BatchRunTest, ARequestToEndStopsAtTheNextFileLeavingNoPartialCopy) {
  const testsupport::ProgramRun stopped = RunStoppedWhileCopying();
  EXPECT_EQ(stopped.status, 130) << stopped.output << stopped.errors;
  EXPECT_THAT(stopped.errors, HasSubstr("Interrotto"));
  const auto source = FilesBelow(tree.Native("d/usr"));
  const auto copied = FilesBelow(tree.Native("g/usr"));
  // Fewer files than the source has proves that the stop came in the middle; after a complete copy
  // the checks below would say little.
  EXPECT_LT(copied.size(), source.size());
  for (const auto& [name, content] : copied) {
    EXPECT_FALSE(name.starts_with("big/.")) << "a temporary file is left: " << name;
    // Whatever did arrive must be whole. The lookup with at also throws for a name that the source
    // does not have.
    EXPECT_EQ(content, source.at(name)) << name;
  }
  // The stopped run must not hinder the next one, which completes the target.
  const auto next = Run({"--batch"});
  EXPECT_EQ(next.status, 0) << next.errors;
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")), source);
}

// Many small files keep the window's side busy with rows: a request may come in the middle of
// any step's hand-overs, and the run still ends as asked (a sanitizer build sees what a release
// build may survive by chance).
TEST_F(BatchRunTest, ARequestToEndAtAnyMomentOfACycleEndsItCleanly) {
  // 4000 empty files, 100 in each of 40 directories: plenty of rows with hardly any bytes to copy.
  for (int k = 0; k < 4000; ++k) {
    tree.File("d/usr/d" + std::to_string(k % 40) + "/f" + std::to_string(k), "");
  }
  // The target is not emptied between the rounds, so a later round finds the copies of earlier
  // ones. Together with the growing delay, this lets the signal fall at different points of a
  // cycle.
  for (const int afterMs : {0, 2, 10, 30, 80, 200}) {
    testsupport::ChildProcess run(TROVASCO_PROGRAM, {"--batch", "--delete-orphans"}, Environment());
    // The run's first line comes once it takes requests to end.
    while (run.Output().empty() && run.Errors().empty())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    run.Signal(SIGTERM);
    const int status = run.Wait();
    // Done before the request, or stopped by it; never a crash.
    EXPECT_TRUE(status == 0 || status == 130) << "after " << afterMs << " ms: " << status << "\n"
                                              << run.Errors();
  }
  const auto next = Run({"--batch"});
  EXPECT_EQ(next.status, 0) << next.errors;
  EXPECT_EQ(FilesBelow(tree.Native("g/usr")), FilesBelow(tree.Native("d/usr")));
}

}  // namespace
