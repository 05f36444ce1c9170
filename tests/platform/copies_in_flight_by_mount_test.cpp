// How many copies an update pass keeps in flight onto a drive bound in [Drives] without a type:
// by who serves the file system under its root, as the mount table tells. POSIX only (mount
// table, loop-mounted volumes).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/copying/copies_in_flight.h"
#include "platform/drives/mount_table.h"
#include "support/mounted_volume.h"

namespace {

using platform::Drive;
using platform::DriveType;

// A letter bound in [Drives] without a type is a fixed disk; the file system under its root tells
// whether every operation is a round trip all the same: to a driver of this machine serving a
// disk, or to the far end of a wire. Its own key still wins.
struct MountedCase {
  const char* name;
  testsupport::MountedVolume::Kind kind;
  int inFlight;
};

class CopiesInFlightOntoMountTest : public testing::TestWithParam<MountedCase> {};

TEST_P(CopiesInFlightOntoMountTest, AFixedDiskByTheFileSystemUnderItsRoot) {
  testsupport::MountedVolume volume(GetParam().kind);
  if (!volume.Ready()) GTEST_SKIP() << volume.Why();
  std::vector<Drive> drives = {Drive{'g', volume.Path(), DriveType::Fixed, {}, {}},
                               Drive{'h', volume.Path() + "/", DriveType::Fixed, {}, {}}};
  platform::ApplyCopiesInFlight({{"h.parallel", "3"}}, drives);
  const platform::DriveTable table(std::move(drives));
  EXPECT_EQ(platform::CopiesInFlight(table, "g"), GetParam().inFlight);
  EXPECT_EQ(platform::CopiesInFlight(table, "h"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, CopiesInFlightOntoMountTest,
    testing::Values(MountedCase{"Kernel", testsupport::MountedVolume::Kind::RamDisk, 1},
                    MountedCase{"ExFatDriver", testsupport::MountedVolume::Kind::ExFat,
                                platform::kCopiesInFlightThroughDriver},
                    MountedCase{"NtfsDriver", testsupport::MountedVolume::Kind::Ntfs,
                                platform::kCopiesInFlightThroughDriver},
                    // fusefat names no device as its source: its driver is taken for one far away.
                    MountedCase{"DriverOfNoDevice", testsupport::MountedVolume::Kind::Fat32,
                                platform::kCopiesInFlightOverWire}),
    [](const auto& instance) { return std::string(instance.param.name); });

struct ServiceCase {
  const char* fsType;
  const char* source;
  platform::FileSystemService service;
};

TEST(CopiesInFlight, WhoServesAMountByItsType) {
  using platform::FileSystemService;
  for (const ServiceCase& c : {
           ServiceCase{"ext4", "/dev/sda1", FileSystemService::Kernel},
           ServiceCase{"tmpfs", "none", FileSystemService::Kernel},
           ServiceCase{"nfs4", "srv:/export", FileSystemService::FarEnd},
           ServiceCase{"cifs", "//srv/share", FileSystemService::FarEnd},
           ServiceCase{"fuse.sshfs", "me@srv:/home", FileSystemService::FarEnd},
           ServiceCase{"fuse.rclone", "remote:", FileSystemService::FarEnd},
           // A source that is no device of the mount's number: nothing tells it is near.
           ServiceCase{"fuseblk", "/dev/no-such-device", FileSystemService::FarEnd},
       }) {
    platform::Mount mount;
    mount.fsType = c.fsType;
    mount.source = c.source;
    EXPECT_EQ(platform::ServiceOfMount(mount), c.service) << c.fsType;
  }
}

}  // namespace
