// A move on one drive through the walk: the same entry at its new path, the directories above it
// made; never over an entry that stands there, never through a link, never a file for a folder.
#include "platform/walking/entry_move.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace {

struct MoveCase {
  const char* name;
  std::vector<std::string> files;                          // below the drive's root, "g" = "dst"
  std::vector<std::pair<std::string, std::string>> links;  // below the root -> link text
  std::string from;                                        // drive-letter paths
  std::string to;
  bool moved;
  std::string movedFrom;  // below the root: what stands at to afterwards when moved
  std::string movedTo;
};

class EntryMoveTest : public ::testing::TestWithParam<MoveCase> {
 protected:
  ino_t Inode(const std::string& relative) {
    struct stat info {};
    return lstat(tree.Native(relative).c_str(), &info) == 0 ? info.st_ino : 0;
  }

  testsupport::TempTree tree;
  platform::DriveTable drives = tree.Drives({{'g', "dst"}});
};

TEST_P(EntryMoveTest, MovesOnlyWhatItNamesToAFreePlace) {
  const MoveCase& c = GetParam();
  for (const std::string& file : c.files) tree.File("dst/" + file, file);
  for (const auto& [link, text] : c.links) tree.Symlink("dst/" + link, tree.Native(text));
  const ino_t before = c.moved ? Inode("dst/" + c.movedFrom) : 0;
  platform::PathWalk walk(drives);
  std::string reason;
  EXPECT_EQ(platform::MoveEntry(walk, c.from, c.to, reason), c.moved) << reason;
  EXPECT_EQ(reason.empty(), c.moved) << reason;
  if (c.moved) {
    EXPECT_EQ(Inode("dst/" + c.movedTo), before);
    EXPECT_FALSE(tree.Exists("dst/" + c.movedFrom));
  }
  // Whatever stood there before stands there still, with its content: nothing was replaced.
  for (const std::string& file : c.files) {
    if (c.moved && file.starts_with(c.movedFrom)) continue;
    EXPECT_EQ(tree.Read("dst/" + file), file);
  }
}

const MoveCase kCases[] = {
    {"FileIntoFoldersMadeForIt",
     {"a/x.txt"},
     {},
     "g:\\a\\x.txt",
     "g:\\b\\c\\x.txt",
     true,
     "a/x.txt",
     "b/c/x.txt"},
    {"FolderRenamedWithWhatItHolds",
     {"vecchio/a.txt", "vecchio/sub/b.txt"},
     {},
     "g:\\vecchio\\",
     "g:\\archivio\\nuovo\\",
     true,
     "vecchio",
     "archivio/nuovo"},
    {"FileNeverOverAnother", {"a.txt", "b.txt"}, {}, "g:\\a.txt", "g:\\b.txt", false, "", ""},
    {"FolderNeverOverAnother", {"a/x.txt", "b/y.txt"}, {}, "g:\\a\\", "g:\\b\\", false, "", ""},
    {"FolderPathNamingAFile", {"a"}, {}, "g:\\a\\", "g:\\b\\", false, "", ""},
    {"FilePathNamingAFolder", {"a/x.txt"}, {}, "g:\\a", "g:\\b", false, "", ""},
    {"MissingEntry", {}, {}, "g:\\a.txt", "g:\\b.txt", false, "", ""},
    {"NeverFromBelowALink",
     {"fuori/x.txt"},
     {{"link", "dst/fuori"}},
     "g:\\link\\x.txt",
     "g:\\x.txt",
     false,
     "",
     ""},
    {"NeverIntoALink",
     {"a.txt", "fuori/keep.txt"},
     {{"link", "dst/fuori"}},
     "g:\\a.txt",
     "g:\\link\\a.txt",
     false,
     "",
     ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, EntryMoveTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
