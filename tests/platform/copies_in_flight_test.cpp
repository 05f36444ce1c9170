// How many copies an update pass keeps in flight onto a drive: the [Drives] keys "x.parallel"
// and the defaults by the drive's type.
#include "platform/copying/copies_in_flight.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using platform::Drive;
using platform::DriveType;
using Section = std::vector<std::pair<std::string, std::string>>;

struct SettingCase {
  const char* name;
  Section section;
  int onG;  // what drive g, a fixed disk, keeps in flight
  int onN;  // what drive n, a network drive, keeps in flight
};

class CopiesInFlightSettingTest : public testing::TestWithParam<SettingCase> {};

TEST_P(CopiesInFlightSettingTest, TheDrivesOwnKeyElseItsType) {
  const SettingCase& c = GetParam();
  std::vector<Drive> drives = {Drive{'g', "/g", DriveType::Fixed, {}, {}},
                               Drive{'n', "/n", DriveType::Network, {}, {}}};
  platform::ApplyCopiesInFlight(c.section, drives);
  const platform::DriveTable table(std::move(drives));
  EXPECT_EQ(platform::CopiesInFlight(table, "g"), c.onG);
  EXPECT_EQ(platform::CopiesInFlight(table, "n"), c.onN);
  EXPECT_EQ(platform::CopiesInFlight(table, "N"), c.onN);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CopiesInFlightSettingTest,
    testing::Values(
        SettingCase{"NoKeysGoByType", {}, 1, 8},
        SettingCase{"OwnKeys", {{"g.parallel", "4"}, {"n.parallel", "2"}}, 4, 2},
        SettingCase{"AnyCase", {{"G.Parallel", "3"}}, 3, 8},
        SettingCase{"TheMost", {{"g.parallel", "64"}}, 64, 8},
        SettingCase{"OutOfRangeIgnored", {{"g.parallel", "0"}, {"n.parallel", "65"}}, 1, 8},
        SettingCase{"NoNumberIgnored", {{"g.parallel", "many"}}, 1, 8},
        SettingCase{
            "OtherKeysIgnored", {{"g.parallels", "4"}, {"gparallel", "4"}, {"g", "/x"}}, 1, 8}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(CopiesInFlight, ATargetTextWithoutADriveHasOne) {
  const platform::DriveTable table({Drive{'n', "/n", DriveType::Network, {}, {}}});
  EXPECT_EQ(platform::CopiesInFlight(table, ""), 1);
  EXPECT_EQ(platform::CopiesInFlight(table, "q"), 1);
  EXPECT_EQ(platform::CopiesInFlight(table, "n:\\backup"), 8);
}

}  // namespace
