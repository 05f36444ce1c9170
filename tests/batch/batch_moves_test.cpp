// Moves in the batch mode: the switch in the settings file and on the command line, the folder
// renamed on the target instead of copied, its count in the summary and its list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace {

using batchtest::BatchFixture;
using batchtest::FilesBelow;
using testing::HasSubstr;

constexpr std::time_t kStamp = 1600000000;

// Sets up the state a move is detected from: the target still holds the folder under its old name
// while the source already has the new one.
class BatchMovesTest : public BatchFixture {
 protected:
  // A folder mirrored, then renamed on the source.
  void FolderRenamedAfterAMirror() {
    tree.File("d/usr/vecchio/a.jpg", "alpha", kStamp);
    tree.File("d/usr/vecchio/sub/b.jpg", "beta", kStamp);
    // A failed assertion leaves only this helper, not the calling test, so the folder then keeps
    // its old name and the later checks fail as well.
    ASSERT_EQ(Run({"--batch"}).status, 0);
    std::filesystem::rename(tree.Native("d/usr/vecchio"), tree.Native("d/usr/nuovo"));
  }
  // A rename keeps a file's inode number, while a new copy beside the old file gets another, so
  // equal numbers before and after a run tell a move from a copy. A missing file fails the test
  // and gives 0.
  ino_t Inode(const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(lstat(tree.Native(relative).c_str(), &info), 0) << relative;
    return info.st_ino;
  }
};

TEST_F(BatchMovesTest, ARenamedFolderIsRenamedOnTheTargetCountedAndListed) {
  Settings("SrcPath=d:\\usr\\\nTrgDrive=g\nRilevaSpostamenti=1\n");
  FolderRenamedAfterAMirror();
  // Must be read before the second run, while the files are still under their old names.
  const ino_t a = Inode("g/usr/vecchio/a.jpg");
  const ino_t b = Inode("g/usr/vecchio/sub/b.jpg");
  // Orphan deletion and versions are both on, so an old folder not recognised as moved would show
  // up in the orphan counts or among the kept versions.
  const auto run =
      Run({"--batch", "--delete-orphans", "--versions", "7", "--lists", tree.Native("lists")});
  EXPECT_EQ(run.status, 0) << run.errors;
  // A moved file counts as copied too: the two files give both "2 copiati" and "2 spostati".
  EXPECT_THAT(run.output, HasSubstr("Esegui Aggiornamento: 2 copiati, 0 non copiati, 2 spostati"));
  EXPECT_THAT(run.output, HasSubstr("0 orfani trovati, 0 cancellati, 0 lasciati, 2 spostati"));
  // The maps must be equal, so a file left under "vecchio" fails this as much as a missing one.
  // Empty directories do not show here.
  EXPECT_EQ(
      FilesBelow(tree.Native("g/usr")),
      (std::map<std::string, std::string>{{"nuovo/a.jpg", "alpha"}, {"nuovo/sub/b.jpg", "beta"}}));
  EXPECT_EQ(Inode("g/usr/nuovo/a.jpg"), a);
  EXPECT_EQ(Inode("g/usr/nuovo/sub/b.jpg"), b);
  // Also holds when the versions directory was never made, since FilesBelow then returns an empty
  // map.
  EXPECT_TRUE(FilesBelow(tree.Native("g/Trovasco32-versioni")).empty());
  // The line break stands before each path, so the list begins with one and has none at its end.
  EXPECT_EQ(ListFile("-copiati.txt"), "\r\ng:\\usr\\nuovo\\a.jpg\r\ng:\\usr\\nuovo\\sub\\b.jpg");
  EXPECT_EQ(ListFile("-spostati.txt"),
            "\r\ng:\\usr\\nuovo\\a.jpg (spostato da g:\\usr\\vecchio\\a.jpg)"
            "\r\ng:\\usr\\nuovo\\sub\\b.jpg (spostato da g:\\usr\\vecchio\\sub\\b.jpg)");
}

// One way of setting the switch and whether the renamed folder should then be moved. The name
// becomes part of the test's name, so it must be unique and without spaces.
struct SwitchCase {
  const char* name;
  const char* stored;  // the [Defaults] line of the switch, if any
  std::vector<std::string> options;
  bool moves;
};

class BatchMovesSwitchTest : public BatchMovesTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(BatchMovesSwitchTest, TheCommandLineWinsOverTheSettingsFile) {
  const SwitchCase& c = GetParam();
  // Replaces the settings file written by the fixture's constructor. The first mirror already runs
  // with this setting, but the options go only to the second run.
  Settings(std::string("SrcPath=d:\\usr\\\nTrgDrive=g\n") + c.stored);
  FolderRenamedAfterAMirror();
  std::vector<std::string> arguments = {"--batch"};
  arguments.insert(arguments.end(), c.options.begin(), c.options.end());
  const auto run = Run(arguments);
  EXPECT_EQ(run.status, 0) << run.errors;
  if (c.moves) {
    EXPECT_THAT(run.output, HasSubstr("0 orfani trovati, 0 cancellati, 0 lasciati, 2 spostati"));
    // Without "--delete-orphans" on the line, the old folder is gone because it was moved, not
    // cleaned up.
    EXPECT_FALSE(tree.Exists("g/usr/vecchio"));
  } else {
    // As without the switch: copied again, the old copy left as orphans of a vanished folder.
    EXPECT_THAT(run.output, HasSubstr("2 copiati, 0 errori, 2 orfani trovati"));
    // With the switch off the summary leaves moves out altogether instead of reporting zero.
    EXPECT_THAT(run.output, testing::Not(HasSubstr("spostati")));
    EXPECT_TRUE(tree.Exists("g/usr/vecchio/a.jpg"));
  }
  EXPECT_EQ(tree.Read("g/usr/nuovo/sub/b.jpg"), "beta");
}

const SwitchCase kSwitchCases[] = {
    {"OffByDefault", "", {}, false},
    {"OnInTheSettingsFile", "RilevaSpostamenti=1\n", {}, true},
    {"OffInTheSettingsFile", "RilevaSpostamenti=0\n", {}, false},
    {"AWordInTheSettingsFileIsOff", "RilevaSpostamenti=si\n", {}, false},
    {"OnForOneRun", "", {"--detect-moves"}, true},
    {"OffForOneRun", "RilevaSpostamenti=1\n", {"--no-detect-moves"}, false},
    {"TheLastOneCounts", "", {"--no-detect-moves", "--detect-moves"}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, BatchMovesSwitchTest, ::testing::ValuesIn(kSwitchCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Each line must be refused with status 2 and a pointer to the help: one gives the switch a value,
// the other joins it to a status query.
TEST_F(BatchMovesTest, TheOptionsTakeNoValueAndNoStatusRun) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch", "--detect-moves=1"},
        std::vector<std::string>{"--batch-status", "--no-detect-moves"}}) {
    const auto run = Run(arguments);
    EXPECT_EQ(run.status, 2) << arguments.back();
    EXPECT_THAT(run.errors, HasSubstr("Prova 'trovasco32 --help'")) << arguments.back();
  }
  EXPECT_THAT(Run({"--help"}).output, HasSubstr("--detect-moves"));
}

}  // namespace
