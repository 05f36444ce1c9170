// The level-by-level walk from a drive's root: what a look tells, one walk over many paths, links
// never followed below the root, and directories made on the way.
#include "platform/walking/path_walk.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/system/handle_budget.h"
#include "platform/walking/file_entry.h"
#include "support/temp_tree.h"

namespace {

using platform::Presence;

const char* Name(Presence presence) {
  switch (presence) {
    case Presence::Found:
      return "found";
    case Presence::Absent:
      return "absent";
    case Presence::Unknown:
      return "unknown";
  }
  return "?";
}

struct LookCase {
  std::string path;
  Presence presence;
  std::uint32_t attributes = 0;  // checked when found
  // The bits compared. The archive bit is the system's own business (Windows sets it on every
  // new file), and a link to a directory is a directory too on Windows.
  std::uint32_t compared = ~std::uint32_t{platform::kArchive};
};

// Each case looks through one walk kept from case to case, as a job keeps it, through one kept
// with no handle to spare (it closes every level it can reopen), and through a walk of its own:
// the directories kept open, or closed and reopened, never change an answer.
void ExpectLooks(const platform::DriveTable& drives, const std::vector<LookCase>& cases) {
  platform::PathWalk kept(drives);
  platform::HandleBudget none(0);
  platform::PathWalk starved(drives, &none);
  for (const LookCase& c : cases) {
    platform::PathWalk fresh(drives);
    const std::pair<platform::PathWalk*, const char*> walks[] = {
        {&kept, "kept"}, {&starved, "starved"}, {&fresh, "fresh"}};
    for (const auto& [walk, kind] : walks) {
      platform::FileEntry entry;
      const Presence presence = walk->Look(c.path, entry);
      EXPECT_STREQ(Name(presence), Name(c.presence)) << c.path << " (" << kind << " walk)";
      if (presence == Presence::Found && c.presence == Presence::Found) {
        EXPECT_EQ(entry.attributes & c.compared, c.attributes) << c.path;
      }
    }
  }
}

TEST(PathWalk, ALookTellsFoundAbsentOrUnknown) {
  testsupport::TempTree tree;
  tree.File("dst/usr/a.txt", "a");
  tree.File("dst/usr/.hidden", "h");
  tree.Dir("dst/usr/dir/inner");
  tree.File("elsewhere/inner/x.txt", "x");
  tree.Symlink("dst/usr/link", tree.Native("elsewhere"));
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}, {'m', "missing-root"}});
  rmdir(tree.Native("missing-root").c_str());
  using platform::kDirectory, platform::kHidden, platform::kSystem;
  ExpectLooks(drives, {
                          {"g:\\", Presence::Found, kDirectory},
                          {"g:\\usr", Presence::Found, kDirectory},
                          {"g:\\usr\\", Presence::Found, kDirectory},
                          {"g:\\usr\\a.txt", Presence::Found, 0},
                          {"g:\\usr\\.hidden", Presence::Found, kHidden},
                          {"g:\\usr\\dir\\inner", Presence::Found, kDirectory},
                          {"g:\\usr\\missing.txt", Presence::Absent},
                          {"g:\\usr\\nodir\\x.txt", Presence::Absent},
                          {"g:\\usr\\a.txt\\x.txt", Presence::Absent},  // below a plain file
                          // A link is found as itself and never walked through.
                          {"g:\\usr\\link", Presence::Found, kSystem, kSystem | kHidden},
                          {"g:\\usr\\link\\inner\\x.txt", Presence::Unknown},
                          {"g:\\usr\\link\\nothing", Presence::Unknown},
                          // No path of a drive, or a drive that cannot be opened.
                          {"q:\\usr\\a.txt", Presence::Unknown},
                          {"g:\\usr\\..\\a.txt", Presence::Unknown},
                          {"m:\\a.txt", Presence::Unknown},
                          {"g:\\usr\\a.txt", Presence::Found, 0},
                      });
}

TEST(PathWalk, ALinkToAFileIsFoundAsItselfAndNeverWalkedThrough) {
  testsupport::TempTree tree;
  tree.File("dst/usr/a.txt", "a");
  tree.Symlink("dst/usr/filelink", "a.txt");
  if (!tree.ShowsAsLink("dst/usr/filelink"))
    GTEST_SKIP() << "this system shows a file link as the file";
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  ExpectLooks(drives, {
                          {"g:\\usr\\filelink", Presence::Found, platform::kSystem},
                          {"g:\\usr\\filelink\\x", Presence::Unknown},
                      });
}

// A FIFO is a special file as itself, and holds nothing below it. POSIX only: Windows has none.
TEST(PathWalk, AFifoIsFoundAsItselfAndHoldsNothing) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFO";
#endif
  testsupport::TempTree tree;
  tree.Fifo("dst/usr/pipe");
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  ExpectLooks(drives, {
                          {"g:\\usr\\pipe", Presence::Found, platform::kSystem},
                          {"g:\\usr\\pipe\\x.txt", Presence::Absent},
                      });
}

// A chain of directories deeper than the walk keeps open, visited down, sideways and back up in
// sorted order; the levels above the open ones are opened again on the way back.
TEST(PathWalk, OneWalkFollowsSortedRowsAtAnyDepth) {
  testsupport::TempTree tree;
  std::string native = "dst", path = "g:";
  std::vector<std::string> levelPaths;
  for (int level = 0; level < 80; ++level) {
    native += "/l" + std::to_string(level);
    path += "\\l" + std::to_string(level);
    tree.File(native + "/f.txt", "f");
    levelPaths.push_back(path);
  }
  tree.File("dst/l0/l1/side/s.txt", "s");
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  std::vector<LookCase> cases;
  for (const std::string& level : levelPaths) cases.push_back({level + "\\f.txt", Presence::Found});
  cases.push_back({"g:\\l0\\l1\\side\\s.txt", Presence::Found});
  cases.push_back({"g:\\l0\\l1\\side\\t.txt", Presence::Absent});
  for (auto level = levelPaths.rbegin(); level != levelPaths.rend(); ++level) {
    cases.push_back({*level + "\\f.txt", Presence::Found});
    cases.push_back({*level + "\\x\\g.txt", Presence::Absent});
  }
  ExpectLooks(drives, cases);
}

// A directory that the walk holds open and that is then swapped for a link: the walk keeps
// looking into the directory it opened, never through the link.
TEST(PathWalk, ALinkSwappedInIsNeverWalkedThrough) {
  testsupport::TempTree tree;
  tree.File("dst/usr/a/x.txt", "x");
  tree.File("elsewhere/y.txt", "y");
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  platform::PathWalk walk(drives);
  platform::FileEntry entry;
  ASSERT_EQ(walk.Look("g:\\usr\\a\\x.txt", entry), Presence::Found);
  // Windows refuses to rename a directory that a walk holds: the swap cannot even happen.
  if (rename(tree.Native("dst/usr/a").c_str(), tree.Native("dst/usr/old").c_str()) != 0) {
    EXPECT_EQ(tree.List("dst/usr"), std::vector<std::string>{"a"});
    EXPECT_EQ(walk.Look("g:\\usr\\a\\x.txt", entry), Presence::Found);
    return;
  }
  tree.Symlink("dst/usr/a", tree.Native("elsewhere"));
  EXPECT_NE(walk.Look("g:\\usr\\a\\y.txt", entry), Presence::Found);
  walk.MakeDirectories("g:\\usr\\a\\new");
  platform::PathWalk fresh(drives);
  EXPECT_EQ(fresh.Look("g:\\usr\\a\\y.txt", entry), Presence::Unknown);
  EXPECT_FALSE(fresh.MakeDirectories("g:\\usr\\a\\new"));
  EXPECT_EQ(tree.List("elsewhere"), std::vector<std::string>{"y.txt"});
}

// A walk keeps a directory open between a look at it and the looks inside it; a directory put
// in its place meanwhile (or gone) is seen at the look at the directory, and the looks inside it
// then answer for what stands there now, as a fresh walk would: the orphan deletion looks at a
// source directory and then at the file in it, and deletes a backup only when both tell so.
// Windows refuses to rename a directory that a walk holds, so the swap is made as a process
// outside its rules would make it (the server of a network share); after the looks, the walk
// holds the directory that stands there now, and Windows refuses to move that one.
TEST(PathWalk, ALookAtADirectoryTellsWhatStandsThereNow) {
  enum class Change { None, OtherDirectory, Link, Gone };
  struct Case {
    const char* name;
    Change change;
    Presence dir, oldFile, newFile;
    bool held;  // a directory stands there at the end, and the walk holds it
  };
  const Case cases[] = {
      {"unchanged", Change::None, Presence::Found, Presence::Found, Presence::Absent, true},
      {"another directory", Change::OtherDirectory, Presence::Found, Presence::Absent,
       Presence::Found, true},
      {"a link", Change::Link, Presence::Found, Presence::Unknown, Presence::Unknown, false},
      {"gone", Change::Gone, Presence::Absent, Presence::Absent, Presence::Absent, false},
  };
  for (const Case& c : cases) {
    testsupport::TempTree tree;
    tree.File("dst/usr/a/old.txt", "o");
    tree.File("elsewhere/new.txt", "n");
    const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
    platform::PathWalk walk(drives);
    platform::FileEntry entry;
    ASSERT_EQ(walk.Look("g:\\usr\\a\\old.txt", entry), Presence::Found);
    if (c.change != Change::None && !tree.RenameAsOutsider("dst/usr/a", "dst/usr/was-a")) {
      GTEST_SKIP() << "no process here renames a directory that a walk holds";
    }
    if (c.change == Change::OtherDirectory) tree.File("dst/usr/a/new.txt", "n");
    if (c.change == Change::Link) tree.Symlink("dst/usr/a", tree.Native("elsewhere"));
    EXPECT_STREQ(Name(walk.Look("g:\\usr\\a", entry)), Name(c.dir)) << c.name;
    EXPECT_STREQ(Name(walk.Look("g:\\usr\\a\\new.txt", entry)), Name(c.newFile)) << c.name;
    EXPECT_STREQ(Name(walk.Look("g:\\usr\\a", entry)), Name(c.dir)) << c.name;
    EXPECT_STREQ(Name(walk.Look("g:\\usr\\a\\old.txt", entry)), Name(c.oldFile)) << c.name;
#ifdef _WIN32
    if (c.held) {
      EXPECT_NE(rename(tree.Native("dst/usr/a").c_str(), tree.Native("dst/usr/moved").c_str()), 0)
          << c.name << ": the directory that stands there now is not held";
    }
#endif
  }
}

TEST(PathWalk, MakeDirectoriesMakesEveryMissingLevel) {
  testsupport::TempTree tree;
  tree.Dir("dst/usr");
  tree.File("dst/file", "f");
  tree.Dir("real");
  tree.Symlink("dst/linked", tree.Native("real"));
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  struct Case {
    const char* dir;
    bool made;
  };
  const Case cases[] = {
      {"g:\\usr", true},                // there already
      {"g:\\usr\\a\\b\\", true},        // trailing backslash accepted
      {"g:\\new\\c", true},             //
      {"g:\\", true},                   // the root
      {"q:\\usr", false},               // no such drive
      {"g:\\file\\x", false},           // a file in the way
      {"g:\\linked\\b", false},         // a linked level is never followed
      {"g:\\usr\\..\\..\\out", false},  // never outside the drive
  };
  platform::PathWalk walk(drives);
  for (const Case& c : cases) EXPECT_EQ(walk.MakeDirectories(c.dir), c.made) << c.dir;
  EXPECT_TRUE(tree.Exists("dst/usr/a/b"));
  EXPECT_TRUE(tree.Exists("dst/new/c"));
  EXPECT_EQ(tree.Read("dst/file"), "f");
  EXPECT_TRUE(tree.List("real").empty());
  EXPECT_FALSE(tree.Exists("out"));
}

}  // namespace
