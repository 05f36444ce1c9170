// A file missing from its directory's listing is absent without a look of its own; whatever the
// listing cannot answer for surely is left to the file's own look.
#include "engine/update/listed_absence.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_tree.h"

namespace {

TEST(ListedAbsenceTest, OnlyANameSurelyMissingFromItsListingIsLacked) {
  testsupport::TempTree tree;
  tree.File("dst/usr/a.txt", "a");
  tree.File("dst/usr/Upper.TXT", "u");
  tree.Dir("dst/usr/sub");
  tree.File("dst/elsewhere/b.txt", "b");
  tree.Symlink("dst/linked", "elsewhere");
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  platform::PathWalk walk(drives);
  engine::ListedAbsence absence;

  const struct {
    const char* path;
    bool lacked;
    const char* why;
  } cases[] = {
      {"g:\\usr\\missing.txt", true, "not in the listing"},
      {"g:\\usr\\a.txt", false, "listed: it gets its own look"},
      {"g:\\usr\\sub", false, "a directory is listed too"},
      {"g:\\usr\\upper.txt", false, "listed but for letter case, which a share may ignore"},
      {"g:\\usr\\perch\xc3\xa9.txt", false, "a name beyond ASCII gets its own look"},
      {"g:\\gone\\x.txt", false, "its directory is missing: the look says so"},
      {"g:\\linked\\missing.txt", false, "its directory is a link: the look says so"},
      {"g:\\usr\\other.txt", true, "the same listing answers again"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(absence.Lacks(walk, c.path), c.lacked) << c.path << ": " << c.why;
  }
}

}  // namespace
