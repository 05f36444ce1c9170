/*
 * Checks the rules that tie a run's start time, its folder name and the paths of the versions kept
 * in it. A time becomes a name and the name is read back to the same time, which is what lets a
 * folder's age be judged by its name. Each test works on strings and times alone, with no files
 * and no shared state; the stamps are in local time, so both directions must use the same time
 * zone.
 */
#include "platform/versions/version_names.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

namespace {

TEST(VersionNames, ARunFolderNameGivesBackItsLocalTime) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 16;
  local.tm_hour = 3;
  // Minus one lets mktime find out whether daylight saving applies, so the expected hour holds in
  // the zone of the machine.
  local.tm_isdst = -1;
  const std::time_t started = std::mktime(&local);
  EXPECT_EQ(platform::RunFolderName(started), "2026-12-16 030000");
  EXPECT_EQ(platform::RunFolderName(started, 2), "2026-12-16 030000-2");
  EXPECT_EQ(platform::RunFolderTime("2026-12-16 030000"), started);
  EXPECT_EQ(platform::RunFolderTime("2026-12-16 030000-2"), started);
  EXPECT_EQ(platform::RunFolderTime("2026-12-16 030000-12"), started);
}

// The fields need a range check of their own, since mktime would quietly turn 31 February into a
// day of March instead of failing.
TEST(VersionNames, OnlyTheRunFolderPatternIsAStamp) {
  for (const char* name :
       {"", "notes", "2026-12-16", "2026-12-16 03000", "2026-12-16 030000 copy",
        "2026-12-16 030000-", "2026-12-16 030000-x", "2026-12-16_030000", "2026-13-01 000000",
        "2026-02-31 000000", "2026-12-16 250000", "2026-12-16 036000", "2026-12-16 030060",
        "x026-12-16 030000", "2026-12-16 030000-2-3"}) {
    EXPECT_EQ(platform::RunFolderTime(name), std::nullopt) << name;
  }
}

// The folder name must match as a whole component, in its exact case, right below the drive root.
TEST(VersionNames, TheVersionsFolderLiesAtTheDriveRootOnly) {
  struct Case {
    const char* path;
    bool inside;
  };
  for (const Case& c :
       {Case{"g:\\Trovasco32-versioni", true}, Case{"g:\\Trovasco32-versioni\\", true},
        Case{"g:\\Trovasco32-versioni\\2026-12-16 030000\\usr\\a.txt", true},
        Case{"g:\\Trovasco32-versioni.txt", false}, Case{"g:\\Trovasco32-versionix\\a.txt", false},
        Case{"g:\\trovasco32-versioni\\a.txt", false},
        Case{"g:\\usr\\Trovasco32-versioni\\a.txt", false}, Case{"g:\\usr\\a.txt", false},
        Case{"", false}}) {
    EXPECT_EQ(platform::IsInVersionsFolder(c.path), c.inside) << c.path;
  }
  EXPECT_EQ(platform::VersionPath("g:\\usr\\a\\b.txt", "2026-12-16 030000"),
            "g:\\Trovasco32-versioni\\2026-12-16 030000\\usr\\a\\b.txt");
}

// The limit is strict: with 7 days an age of 604800 seconds stays and 604801 goes.
TEST(VersionNames, ARunFolderExpiresOnceOlderThanItsDays) {
  const std::time_t now = 1'800'000'000;
  constexpr std::time_t kDay = 24 * 60 * 60;
  EXPECT_FALSE(platform::RunFolderExpired(now - 7 * kDay, 7, now));
  EXPECT_TRUE(platform::RunFolderExpired(now - 7 * kDay - 1, 7, now));
  EXPECT_FALSE(platform::RunFolderExpired(now - 1000 * kDay, 0, now));  // versions off
  EXPECT_FALSE(platform::RunFolderExpired(now + kDay, 1, now));         // a clock set back
}

}  // namespace
