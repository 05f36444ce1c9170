// Whether nothing stands at a path: only a "does not exist" from the system says so.
#include "platform/walking/entry_absence.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/temp_tree.h"

namespace {

// A missing folder above the name, or a file in its place, also proves absence. Below a link
// nothing is called absent, not even a name its target lacks; an unknown drive or a malformed path
// proves nothing either.
TEST(EntryAbsence, OnlyANameTheSystemDoesNotKnowIsAbsent) {
  testsupport::TempTree tree;
  tree.File("src/usr/a.txt", "a");
  tree.Dir("src/usr/dir");
  tree.Dir("elsewhere/inner");
  tree.Symlink("src/usr/link", tree.Native("elsewhere"));
  const platform::DriveTable drives = tree.Drives({{'d', "src"}});
  struct Case {
    const char* path;
    bool absent;
  };
  const Case cases[] = {
      {"d:\\usr\\missing.txt", true},  {"d:\\usr\\nodir\\x.txt", true},
      {"d:\\usr\\a.txt\\x", true},     {"d:\\usr\\a.txt", false},
      {"d:\\usr\\dir", false},         {"d:\\usr\\link", false},
      {"d:\\usr\\link\\inner", false}, {"d:\\usr\\link\\nothing", false},
      {"q:\\usr\\a.txt", false},       {"d:\\usr\\bad/..\\a.txt", false},
  };
  // One walk serves all cases in turn, so what it keeps from one path must not change the answer
  // for the next.
  platform::PathWalk walk(drives);
  for (const Case& c : cases) EXPECT_EQ(platform::EntryIsAbsent(walk, c.path), c.absent) << c.path;
}

TEST(EntryAbsence, AFileBeyondTheLongestNativePathIsThere) {
  testsupport::TempTree tree;
  tree.Dir("src");
  const platform::DriveTable drives = tree.Drives({{'d', "src"}});
  // Fifteen levels of 240 characters: more than a whole native path may hold.
  int level = open(tree.Native("src").c_str(), O_PATH | O_DIRECTORY);
  std::string path = "d:";
  for (int k = 0; k < 15; ++k) {
    const std::string name(240, static_cast<char>('a' + k));
    // Works relative to the descriptor of the level above, so no call is ever handed the whole
    // path.
    ASSERT_EQ(mkdirat(level, name.c_str(), 0755), 0);
    const int next = openat(level, name.c_str(), O_PATH | O_DIRECTORY);
    close(level);
    // Only the newest level stays open.
    level = next;
    path += "\\" + name;
  }
  const int file = openat(level, "f.txt", O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(file, 0);
  close(file);
  close(level);
  platform::PathWalk walk(drives);
  EXPECT_FALSE(platform::EntryIsAbsent(walk, path + "\\f.txt"));
  // The same deep folder must also give a true absence, or a walk that merely failed would pass
  // the check above.
  EXPECT_TRUE(platform::EntryIsAbsent(walk, path + "\\g.txt"));
}

}  // namespace
