/*
 * Compares PackDosTime with stamps that Stamp builds from calendar fields, so the expected values
 * do not come from the code under test. The result depends on the process's time zone, so the
 * fixture sets UTC before each test and clears TZ afterwards; tests of local time switch zones
 * through SetZone.
 */
#include "platform/system/dos_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "support/utc_time.h"

namespace {

using platform::PackDosTime;

using testsupport::Utc;

// The date fills the upper 16 bits and the time the lower. 2023-06-15 13:45:30 gives 43<<9 | 6<<5
// | 15 = 0x56CF and 13<<11 | 45<<5 | 15 = 0x6DAF, together 0x56CF6DAF.
std::uint32_t Stamp(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<std::uint32_t>((year - 1980) << 9 | month << 5 | day) << 16 |
         static_cast<std::uint32_t>(hour << 11 | minute << 5 | second / 2);
}

class DosTimeTest : public testing::Test {
 protected:
  void SetZone(const char* zone) {
    setenv("TZ", zone, 1);
    // Makes the C library take up the changed TZ.
    tzset();
  }
  void SetUp() override { SetZone("UTC0"); }
  void TearDown() override {
    unsetenv("TZ");
    tzset();
  }
};

TEST_F(DosTimeTest, PacksDateAndTimeFields) {
  EXPECT_EQ(PackDosTime(Utc(2023, 6, 15, 13, 45, 31)), Stamp(2023, 6, 15, 13, 45, 30));
  EXPECT_EQ(PackDosTime(Utc(2000, 2, 29, 0, 0, 0)), Stamp(2000, 2, 29, 0, 0, 0));
  EXPECT_EQ(PackDosTime(Utc(2044, 1, 1, 0, 0, 1)), 0x80210000u);  // year 64: the top bit
}

TEST_F(DosTimeTest, UsesLocalTime) {
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(PackDosTime(Utc(2023, 6, 15, 13, 45, 30)), Stamp(2023, 6, 15, 15, 45, 30));  // CEST
  EXPECT_EQ(PackDosTime(Utc(2023, 12, 31, 23, 30, 0)), Stamp(2024, 1, 1, 0, 30, 0));     // CET
}

TEST_F(DosTimeTest, TwoSecondResolution) {
  const std::time_t even = Utc(2020, 5, 5, 10, 0, 40);
  EXPECT_EQ(PackDosTime(even), PackDosTime(even + 1));
  // Two seconds are one unit of the lowest field; starting at second 40 keeps the step from
  // carrying into the minutes.
  EXPECT_EQ(PackDosTime(even + 2), PackDosTime(even) + 1);
}

TEST_F(DosTimeTest, ClampsToTheEndsOfTheFormat) {
  const std::uint32_t first = Stamp(1980, 1, 1, 0, 0, 0);
  // 2107 is year 127, the most that seven bits hold, and second 59 is stored as 29, thus 58.
  const std::uint32_t last = Stamp(2107, 12, 31, 23, 59, 58);
  EXPECT_EQ(PackDosTime(Utc(1980, 1, 1, 0, 0, 0)), first);
  EXPECT_EQ(PackDosTime(Utc(1979, 12, 31, 23, 59, 59)), first);
  EXPECT_EQ(PackDosTime(0), first);
  EXPECT_EQ(PackDosTime(-86400LL * 365 * 500), first);
  EXPECT_EQ(PackDosTime(Utc(2107, 12, 31, 23, 59, 59)), last);
  EXPECT_EQ(PackDosTime(Utc(2108, 1, 1, 0, 0, 0)), last);
  EXPECT_EQ(PackDosTime(Utc(3000, 1, 1, 0, 0, 0)), last);
  EXPECT_EQ(PackDosTime(std::numeric_limits<std::time_t>::max()), last);
  EXPECT_EQ(PackDosTime(std::numeric_limits<std::time_t>::min()), first);
}

// The packer of a walk packs every moment as PackDosTime does, repeated moments included, across
// a change to summer time where the same second of the clock would pack differently.
TEST_F(DosTimeTest, PackerAgreesWithPackingEachMomentAlone) {
  SetZone("CET-1CEST,M3.5.0,M10.5.0/3");
  const std::time_t before = Utc(2023, 3, 26, 0, 59, 59);  // 01:59:59 CET, then 03:00 CEST
  // Repeats and steps back over the change would expose a result wrongly carried over from the
  // moment before.
  const std::time_t moments[] = {before,     before,     before + 1, before + 1,
                                 before,     before + 2, before + 3, before + 3,
                                 before - 1, 0,          0,          before + 3600};
  platform::DosTimePacker packer;
  for (const std::time_t moment : moments) {
    SCOPED_TRACE(moment);
    EXPECT_EQ(packer.Pack(moment), PackDosTime(moment));
  }
  EXPECT_EQ(packer.Pack(before + 1), Stamp(2023, 3, 26, 3, 0, 0));
}

}  // namespace
