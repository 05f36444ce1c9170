// Copies, directories and deletions on Windows: never in place, attributes and stamps carried,
// read-only marks respected, no reparse point below a drive's root passed for a change, an end
// request heard during a copy, the system's reasons given.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/copying/copy_run.h"
#include "platform/removing/file_removal.h"
#include "support/temp_tree.h"

namespace {

// The detour through char8_t makes the path read the text as UTF-8; plain char would be taken in
// the system's code page.
std::wstring Wide(const std::string& utf8) {
  const std::u8string text(utf8.begin(), utf8.end());
  return std::filesystem::path(text).wstring();
}

// Walk and run are new for every call, so nothing one copy has learnt about a directory can
// influence the next. A test that needs to interrupt the copy builds its own run instead.
bool Copy(const platform::DriveTable& drives, std::string_view source, std::string_view target,
          std::string* reason = nullptr) {
  platform::PathWalk walk(drives);
  platform::CopyRun run;
  return run.Copy(walk, source, target, reason);
}

bool MakeDirectories(const platform::DriveTable& drives, std::string_view dir) {
  platform::PathWalk walk(drives);
  return walk.MakeDirectories(dir);
}

bool DeleteFileAt(const platform::DriveTable& drives, std::string_view path) {
  platform::PathWalk walk(drives);
  std::string reason;
  // The EXPECT_NE below demands exactly one of the two outcomes, so a successful deletion must
  // also leave the reason empty.
  const bool deleted = platform::DeleteFileAt(walk, path, reason);
  // A refusal always says why.
  EXPECT_NE(deleted, !reason.empty()) << path;
  return deleted;
}

class WindowsFileOperationsTest : public testing::Test {
 protected:
  // The two drives are sibling folders of one tree. The link sits on the target drive and leads to
  // "outside", which belongs to neither; it is also why "link" turns up in every listing of
  // dst/usr.
  void SetUp() override {
    drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
    tree.File("outside/keep.txt", "outside");
    tree.Dir("dst/usr");
    tree.Symlink("dst/usr/link", tree.Native("outside"));
  }

  WIN32_FILE_ATTRIBUTE_DATA Info(const std::string& relative) {
    // Zeroed first, so that a failed call returns empty data after its reported failure and not
    // whatever was on the stack.
    WIN32_FILE_ATTRIBUTE_DATA info{};
    EXPECT_TRUE(
        GetFileAttributesExW(Wide(tree.Native(relative)).c_str(), GetFileExInfoStandard, &info))
        << relative;
    return info;
  }

  void SetAttributes(const std::string& relative, DWORD attributes) {
    ASSERT_TRUE(SetFileAttributesW(Wide(tree.Native(relative)).c_str(), attributes)) << relative;
  }

  testsupport::TempTree tree;
  platform::DriveTable drives;
};

TEST_F(WindowsFileOperationsTest, ACopyCarriesDataStampAndBitsAndLeavesNoTemporaryFile) {
  // The stamp lies years back, so a target stamped with the moment of the copy could not pass the
  // comparison below.
  tree.File("src/usr/a b.txt", "new contents", 1'600'000'000);
  SetAttributes("src/usr/a b.txt", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
  tree.File("dst/usr/a b.txt", "old");
  ASSERT_TRUE(Copy(drives, "d:\\usr\\a b.txt", "g:\\usr\\a b.txt"));
  EXPECT_EQ(tree.Read("dst/usr/a b.txt"), "new contents");
  const WIN32_FILE_ATTRIBUTE_DATA source = Info("src/usr/a b.txt");
  const WIN32_FILE_ATTRIBUTE_DATA target = Info("dst/usr/a b.txt");
  EXPECT_EQ(CompareFileTime(&source.ftLastWriteTime, &target.ftLastWriteTime), 0);
  // Only the hidden and read-only bits are compared: hidden must have come across and read-only
  // must not have appeared. The archive bit stays out, since the system sets it by itself on
  // written files.
  EXPECT_EQ(target.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
            DWORD{FILE_ATTRIBUTE_HIDDEN});
  // The full listing is the proof that no temporary file is left beside the replaced target.
  EXPECT_EQ(tree.List("dst/usr"), (std::vector<std::string>{"a b.txt", "link"}));
}

TEST_F(WindowsFileOperationsTest, AReadOnlyTargetRefusesAndStaysAsItWas) {
  tree.File("src/usr/a.txt", "new");
  tree.File("dst/usr/a.txt", "old");
  tree.SetReadOnly("dst/usr/a.txt");
  std::string reason;
  EXPECT_FALSE(Copy(drives, "d:\\usr\\a.txt", "g:\\usr\\a.txt", &reason));
  // The reason is text for the user, compared word for word; a change of wording has to be made
  // here as well.
  EXPECT_EQ(reason, "La destinazione è di sola lettura");
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "old");
  EXPECT_EQ(tree.List("dst/usr"), (std::vector<std::string>{"a.txt", "link"}));
  // Deletion respects the same read-only mark, although the file could be listed and read all the
  // time.
  EXPECT_FALSE(DeleteFileAt(drives, "g:\\usr\\a.txt"));
  EXPECT_TRUE(tree.Exists("dst/usr/a.txt"));
}

TEST_F(WindowsFileOperationsTest, NothingIsChangedThroughALinkBelowTheRoot) {
  // On the source drive "link" is an ordinary directory with a real file, so the refusals below
  // can only come from the target side.
  tree.File("src/usr/link/keep.txt", "from the source");
  EXPECT_FALSE(Copy(drives, "d:\\usr\\link\\keep.txt", "g:\\usr\\link\\keep.txt"));
  // The second copy aims at a name that does not exist yet: creating a file behind the link is
  // refused just like replacing one.
  EXPECT_FALSE(Copy(drives, "d:\\usr\\link\\keep.txt", "g:\\usr\\link\\new.txt"));
  EXPECT_FALSE(MakeDirectories(drives, "g:\\usr\\link\\sub"));
  EXPECT_FALSE(DeleteFileAt(drives, "g:\\usr\\link\\keep.txt"));
  EXPECT_EQ(tree.List("outside"), std::vector<std::string>{"keep.txt"});
  EXPECT_EQ(tree.Read("outside/keep.txt"), "outside");
}

TEST_F(WindowsFileOperationsTest, ALinkAsSourceIsNotFollowed) {
  tree.File("src/usr/real.txt", "real");
  tree.Symlink("src/usr/linked.txt", tree.Native("src/usr/real.txt"));
  if (!tree.ShowsAsLink("src/usr/linked.txt"))
    GTEST_SKIP() << "this system shows a file link as the file";
  std::string reason;
  EXPECT_FALSE(Copy(drives, "d:\\usr\\linked.txt", "g:\\usr\\linked.txt", &reason));
  // Only the word for a link is looked for, which leaves the rest of the sentence free to change.
  EXPECT_NE(reason.find("collegamento"), std::string::npos) << reason;
  EXPECT_FALSE(tree.Exists("dst/usr/linked.txt"));
}

TEST_F(WindowsFileOperationsTest, DirectoriesAreMadeLevelByLevelAndDeletionTakesFilesOnly) {
  // One call makes three missing levels, and the trailing backslash adds no further one.
  EXPECT_TRUE(MakeDirectories(drives, "g:\\usr\\già\\x\\y\\"));
  EXPECT_TRUE(tree.Exists("dst/usr/già/x/y"));
  EXPECT_TRUE(MakeDirectories(drives, "g:\\usr\\già"));  // already there
  tree.File("dst/usr/già/f.txt");
  EXPECT_FALSE(MakeDirectories(drives, "g:\\usr\\già\\f.txt\\z"));  // below a plain file
  EXPECT_FALSE(DeleteFileAt(drives, "g:\\usr\\già"));
  // The trailing backslash must not turn the refusal to delete a directory into a success.
  EXPECT_FALSE(DeleteFileAt(drives, "g:\\usr\\già\\"));
  EXPECT_TRUE(DeleteFileAt(drives, "g:\\usr\\già\\f.txt"));
  EXPECT_FALSE(DeleteFileAt(drives, "g:\\usr\\già\\f.txt"));  // gone
  EXPECT_TRUE(tree.Exists("dst/usr/già"));
}

TEST_F(WindowsFileOperationsTest, AnEndRequestStopsTheCopyAndKeepsTheOldTarget) {
  // Three mebibytes, so that the copy has to ask about the end more than once; a file finished
  // after a single question would be copied completely and the test would fail.
  tree.File("src/usr/big.bin", std::string(std::size_t{3} << 20, 'x'));
  tree.File("dst/usr/big.bin", "old");
  int asked = 0;
  platform::PathWalk walk(drives);
  // The first question gets false (1 > 1) and the second true (2 > 1), so the copy is stopped
  // after it has begun and not before its first step.
  platform::CopyRun run([&] { return ++asked > 1; });
  std::string reason;
  EXPECT_FALSE(run.Copy(walk, "d:\\usr\\big.bin", "g:\\usr\\big.bin", &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(tree.Read("dst/usr/big.bin"), "old");
  EXPECT_EQ(tree.List("dst/usr"), (std::vector<std::string>{"big.bin", "link"}));
}

TEST_F(WindowsFileOperationsTest, TheFirstCopyIntoADirectoryClearsItsOwnStrayTemporaryFilesOnly) {
  tree.File("src/usr/a.txt", "a");
  // This name has sixteen hexadecimal digits between prefix and ending and is removed. The next
  // one shares prefix and ending but has "notours" in the middle, and mine.tmp shares only the
  // ending; both must survive.
  tree.File("dst/usr/.trovasco32-0123456789abcdef.tmp", "cut short");
  tree.File("dst/usr/.trovasco32-notours.tmp", "kept");
  tree.File("dst/usr/mine.tmp", "kept");
  ASSERT_TRUE(Copy(drives, "d:\\usr\\a.txt", "g:\\usr\\a.txt"));
  EXPECT_EQ(tree.List("dst/usr"),
            (std::vector<std::string>{".trovasco32-notours.tmp", "a.txt", "link", "mine.tmp"}));
}

struct FailedCopyCase {
  std::string source;
  std::string target;
};

TEST_F(WindowsFileOperationsTest, AFailedCopySaysWhyAndLeavesNothingBehind) {
  tree.File("src/usr/a.txt", "a");
  tree.Dir("src/usr/dir");
  tree.Dir("dst/usr/taken");
  // In order: no source, a directory as source, a directory in the target's place, a target
  // directory that does not exist, a target without a file name, and a drive letter missing from
  // the table.
  const std::vector<FailedCopyCase> cases = {
      {"d:\\usr\\missing.txt", "g:\\usr\\missing.txt"},
      {"d:\\usr\\dir", "g:\\usr\\dir"},
      {"d:\\usr\\a.txt", "g:\\usr\\taken"},
      {"d:\\usr\\a.txt", "g:\\usr\\nodir\\a.txt"},
      {"d:\\usr\\a.txt", "g:\\usr\\"},
      {"d:\\usr\\a.txt", "q:\\usr\\a.txt"},
  };
  for (const FailedCopyCase& c : cases) {
    std::string reason;
    EXPECT_FALSE(Copy(drives, c.source, c.target, &reason)) << c.source << " -> " << c.target;
    EXPECT_FALSE(reason.empty()) << c.source << " -> " << c.target;
  }
  // "nodir" is absent from the listing as well: a copy does not create the target's directory on
  // its own.
  EXPECT_EQ(tree.List("dst/usr"), (std::vector<std::string>{"link", "taken"}));
}

}  // namespace
