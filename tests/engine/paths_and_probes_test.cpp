/*
 * Checks how a path is moved to another drive and cut to its directory, how it is looked up
 * through a drive table, and how packed write times are ordered. The path cases work on text and
 * touch no disk, while the probe cases run against a temporary tree mapped as drive g. The time
 * cases fix the zone to UTC first, because packed times are built from calendar fields. The last
 * of them joins both halves by ordering the times that two lookups return.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "platform/system/dos_time.h"
#include "support/temp_tree.h"
#include "support/utc_time.h"

namespace {

using engine::DirOfPath;
using engine::PathOnDrivePrefixing;
using engine::PathOnDriveReplacingLetter;

// A path, the text naming the other drive, and the result expected from each of the two functions.
struct DriveCase {
  std::string path, other, replacing, prefixing;
};

class PathOnDriveTest : public testing::TestWithParam<DriveCase> {};

// Runs both functions on the same input, so that the cases show where they differ.
TEST_P(PathOnDriveTest, BothForms) {
  const DriveCase& c = GetParam();
  EXPECT_EQ(PathOnDriveReplacingLetter(c.path, c.other), c.replacing);
  EXPECT_EQ(PathOnDrivePrefixing(c.path, c.other), c.prefixing);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PathOnDriveTest,
    testing::Values(DriveCase{"d:\\usr\\a\\b.txt", "g", "g:\\usr\\a\\b.txt", "g:\\usr\\a\\b.txt"},
                    DriveCase{"d:\\usr\\a\\b.txt", "gh", "g:\\usr\\a\\b.txt", "gh:\\usr\\a\\b.txt"},
                    DriveCase{"g:\\usr\\x.txt", "d:\\usr\\", "d:\\usr\\x.txt",
                              "d:\\usr\\:\\usr\\x.txt"},
                    DriveCase{"d:\\", "G", "G:\\", "G:\\"}, DriveCase{"", "g", "", "g"},
                    DriveCase{"d:\\a", "", "d:\\a", ":\\a"}));

class DirOfPathTest : public testing::TestWithParam<std::pair<std::string, std::string>> {};

TEST_P(DirOfPathTest, Examples) { EXPECT_EQ(DirOfPath(GetParam().first), GetParam().second); }

// The cut falls at the last backslash or colon. A single backslash is dropped, but it stays when
// it is the root, as in "g:\\", or follows another backslash, and a colon stays too. Bytes beyond
// ASCII must come through untouched.
INSTANTIATE_TEST_SUITE_P(Paths, DirOfPathTest,
                         testing::Values(std::pair{"g:\\usr\\a\\b.txt", "g:\\usr\\a"},
                                         std::pair{"g:\\usr\\", "g:\\usr"},
                                         std::pair{"g:\\b.txt", "g:\\"}, std::pair{"g:b.txt", "g:"},
                                         std::pair{"\\\\srv\\share\\f.txt", "\\\\srv\\share"},
                                         std::pair{"b.txt", ""}, std::pair{"", ""},
                                         std::pair{"\\b.txt", "\\"},
                                         std::pair{"g:\\usr\\\\b.txt", "g:\\usr\\\\"},
                                         std::pair{"g:\\usr\\a:b", "g:\\usr\\a:"},
                                         std::pair{"g:\\caff\xC3\xA8\\b.txt", "g:\\caff\xC3\xA8"}));

class ProbesTest : public testing::Test {
 protected:
  // One entry of each kind the probes must tell apart. The drive table maps g alone, so a path on
  // x has no root to start from.
  void SetUp() override {
    tree.File("dst/usr/a/b.txt", "bb");
    tree.File("dst/usr/.hidden");
    tree.Dir("dst/usr/.secret");
    tree.Fifo("dst/usr/pipe");
    tree.Symlink("dst/usr/dangling", "nowhere");
    tree.Symlink("dst/usr/linked", "a");
    tree.File("dst/top.txt");
    drives = tree.Drives({{'g', "dst"}});
  }

  testsupport::TempTree tree;
  platform::DriveTable drives;
};

TEST_F(ProbesTest, FindEntryFindsEveryKind) {
  platform::FileEntry entry;
  ASSERT_TRUE(engine::FindEntry(drives, "g:\\usr\\a\\b.txt", entry));
  EXPECT_EQ(entry.name, "b.txt");
  // The two bytes "bb" written in SetUp.
  EXPECT_EQ(entry.size, 2u);
  EXPECT_EQ(entry.attributes, 0u);
  ASSERT_TRUE(engine::FindEntry(drives, "g:\\usr\\a", entry));
  EXPECT_EQ(entry.attributes, platform::kDirectory);
  // Hidden entries, a pipe and links are found as well. The dangling link counts because the entry
  // is the link itself, not what it points to.
  for (const char* path : {"g:\\usr\\.hidden", "g:\\usr\\.secret", "g:\\usr\\pipe",
                           "g:\\usr\\dangling", "g:\\usr\\linked", "g:\\top.txt"}) {
    EXPECT_TRUE(engine::FindEntry(drives, path, entry)) << path;
  }
  // Paths that must come back as not found instead of breaking the lookup: a missing name or
  // directory, an unmapped drive, no drive at all, a trailing backslash that leaves no name, a
  // ".." after a link, and a name of 5000 characters.
  for (const std::string& path : std::vector<std::string>{
           "g:\\usr\\a\\missing.txt", "g:\\nodir\\b.txt", "x:\\usr\\a\\b.txt", "", "b.txt",
           "g:\\usr\\a\\", "g:\\usr\\linked\\..\\a\\b.txt", "g:\\" + std::string(5000, 'p')}) {
    EXPECT_FALSE(engine::FindEntry(drives, path, entry)) << path.substr(0, 40);
  }
}

// Stricter than FindEntry, which finds both .secret and linked: neither of them counts here as an
// existing directory.
TEST_F(ProbesTest, DirOfPathExists) {
  struct Case {
    std::string path;
    bool exists;
  };
  for (const Case& c : std::vector<Case>{
           {"g:\\usr\\a\\b.txt", true},
           {"g:\\usr\\a\\notthere.txt", true},  // the file itself plays no part
           {"g:\\usr\\nodir\\b.txt", false},
           {"g:\\top.txt", true},               // "g:\\." is the root
           {"g:\\usr\\.secret\\x.txt", false},  // a hidden directory's own entry is hidden
           {"g:\\usr\\linked\\b.txt", false},   // a link is a system entry
           {"g:\\usr\\a\\b.txt\\c", false},     // a file is no directory
           {"x:\\usr\\a.txt", false},
           {"b.txt", false},
           {"", false},
           {"g:\\" + std::string(300, 'q') + "\\b.txt", false}}) {
    // The text is cut to 40 characters so that a failure on the overlong name stays readable.
    EXPECT_EQ(engine::DirOfPathExists(drives, c.path), c.exists) << c.path.substr(0, 40);
  }
}

// The smallest value has no positive counterpart in 32 bits, so a conversion that negates first
// would overflow on it.
TEST(CountToText, DecimalTextAtTheEnds) {
  EXPECT_EQ(engine::CountToText(0), "0");
  EXPECT_EQ(engine::CountToText(1234), "1234");
  EXPECT_EQ(engine::CountToText(-7), "-7");
  EXPECT_EQ(engine::CountToText(std::numeric_limits<std::int32_t>::max()), "2147483647");
  EXPECT_EQ(engine::CountToText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
}

// Sets the zone for the whole process, and tzset makes the C library take up the change. TearDown
// removes the variable and calls it again, so later tests do not run with this setting.
class StampOrderTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(StampOrderTest, AcrossAYearBoundary) {
  // The year is stored as an offset from 1980 in the top seven bits: 2043 gives 63, and 2044 gives
  // 64, which sets bit 31. A signed comparison would take the later stamp for a negative number
  // and call it older.
  const std::uint32_t lastOf2043 =
      platform::PackDosTime(testsupport::Utc(2043, 12, 31, 23, 59, 58));
  const std::uint32_t firstOf2044 = platform::PackDosTime(testsupport::Utc(2044, 1, 1, 0, 0, 0));
  EXPECT_TRUE(engine::IsNewer(firstOf2044, lastOf2043));  // the top bit is set in 2044
  EXPECT_FALSE(engine::IsNewer(lastOf2043, firstOf2044));
  EXPECT_TRUE(engine::IsNewer(platform::PackDosTime(testsupport::Utc(2000, 1, 1, 0, 0, 0)),
                              platform::PackDosTime(testsupport::Utc(1999, 12, 31, 23, 59, 59))));
}

// Packed times hold seconds in steps of two: 8 and 9 both become 4, so neither stamp is newer,
// while 10 becomes 5 and is newer than 9.
TEST_F(StampOrderTest, InsideOneTwoSecondStep) {
  const std::time_t even = testsupport::Utc(2021, 3, 4, 5, 6, 8);
  EXPECT_FALSE(engine::IsNewer(platform::PackDosTime(even + 1), platform::PackDosTime(even)));
  EXPECT_FALSE(engine::IsNewer(platform::PackDosTime(even), platform::PackDosTime(even + 1)));
  EXPECT_TRUE(engine::IsNewer(platform::PackDosTime(even + 2), platform::PackDosTime(even + 1)));
}

// Takes the stamps from real files, so the year boundary is also checked through the time that
// FindEntry fills in.
TEST_F(StampOrderTest, ProbedFilesCompareByTheirWriteTimes) {
  testsupport::TempTree tree;
  tree.File("d/new.txt", "", testsupport::Utc(2044, 1, 1, 0, 0, 0));
  tree.File("g/old.txt", "", testsupport::Utc(2043, 12, 31, 23, 59, 59));
  // Two drives over one tree, each with its own directory, as source and target are in a real
  // comparison.
  const auto drives = tree.Drives({{'d', "d"}, {'g', "g"}});
  platform::FileEntry source, target;
  ASSERT_TRUE(engine::FindEntry(drives, "d:\\new.txt", source));
  ASSERT_TRUE(engine::FindEntry(drives, "g:\\old.txt", target));
  EXPECT_TRUE(engine::IsNewer(source.time, target.time));
}

}  // namespace
