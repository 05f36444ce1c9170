/*
 * Checks how drive letters are assigned and how paths on them become native ones. The mount tests
 * share one sample of mount text: ParseMountInfo turns it into Mount records, Volumes keeps those
 * a user would see as disks, and ComposeDriveTable joins these with the settings into a
 * DriveTable. The path cases use the small fixed table from TwoDrives, and the last test reads a
 * settings file through FromSystem.
 */
#include "platform/drives/drive_table.h"

#include <gtest/gtest.h>

#include "platform/drives/mount_table.h"
#include "support/temp_tree.h"

namespace {

using platform::Drive;
using platform::DriveTable;
using platform::DriveType;
using platform::Mount;

// Four entries that make two drives: the second g repeats a letter, h has no root, and the capital
// C is stored as c.
DriveTable TwoDrives() {
  return DriveTable({{'g', "/media/backup", DriveType::Removable, "BACKUP", ""},
                     {'C', "/", DriveType::Fixed, "", ""},
                     {'g', "/elsewhere", DriveType::Fixed, "", ""},
                     {'h', "", DriveType::Fixed, "", ""}});
}

TEST(DriveTable, KeepsFirstEntryOfALetterInLetterOrder) {
  const DriveTable drives = TwoDrives();
  ASSERT_EQ(drives.Drives().size(), 2u);
  EXPECT_EQ(drives.Drives()[0].letter, 'c');
  EXPECT_EQ(drives.Drives()[1].root, "/media/backup");
  // Compares the pointers, so both spellings must lead to the same entry and not just to equal
  // ones.
  EXPECT_EQ(drives.Find('G'), drives.Find('g'));
  EXPECT_EQ(drives.Find('h'), nullptr);  // no root, no drive
}

// A drive path and its native form; nullopt means that the path must be refused.
struct NativeCase {
  std::string path;
  std::optional<std::string> native;
};

class ToNativeTest : public testing::TestWithParam<NativeCase> {};

TEST_P(ToNativeTest, Converts) {
  EXPECT_EQ(TwoDrives().ToNative(GetParam().path), GetParam().native) << GetParam().path;
}

// Empty and "." components are dropped and a trailing backslash goes, except that "c:\" stays "/".
// U+F03A turns back into the ':' it replaces, while a raw ':', '*', '/' or NUL is refused. So is
// any "..", even after a folder it could cancel, and so nothing climbs above the drive's root. The
// NUL case passes its length of 6, since the literal would otherwise end at the NUL. Paths with no
// drive, an unknown drive or no backslash after the colon are refused too.
INSTANTIATE_TEST_SUITE_P(
    Paths, ToNativeTest,
    testing::Values(NativeCase{"g:\\usr\\a\\b.txt", "/media/backup/usr/a/b.txt"},
                    NativeCase{"G:\\Usr\\B.TXT", "/media/backup/Usr/B.TXT"},  // case stays
                    NativeCase{"c:\\etc\\hosts", "/etc/hosts"}, NativeCase{"c:\\", "/"},
                    NativeCase{"g:", "/media/backup"}, NativeCase{"g:\\usr\\", "/media/backup/usr"},
                    NativeCase{"g:\\usr\\\\a\\.\\b", "/media/backup/usr/a/b"},
                    NativeCase{"g:\\a\xEF\x80\xBA"
                               "b",
                               "/media/backup/a:b"},
                    NativeCase{"g:\\..\\etc\\passwd", std::nullopt},
                    NativeCase{"g:\\usr\\..\\..\\x", std::nullopt},
                    NativeCase{"g:\\a:b", std::nullopt}, NativeCase{"g:\\a*b", std::nullopt},
                    NativeCase{std::string("g:\\a\0b", 6), std::nullopt},
                    NativeCase{"g:\\x/..\\..\\etc", std::nullopt},
                    NativeCase{"g:\\a/b", std::nullopt}, NativeCase{"x:\\usr", std::nullopt},
                    NativeCase{"g:usr", std::nullopt}, NativeCase{"usr\\a", std::nullopt},
                    NativeCase{"", std::nullopt},
                    NativeCase{"\\\\srv\\share\\f.txt", std::nullopt}));

// Nineteen lines, of which the last two are malformed: one is plain text and the other lacks the
// "-" that precedes the file system type. "\\040" in the source is the octal escape \040 in the
// text, a space in the mount point. Tests address the parsed records by their position here, so a
// new row belongs after the existing valid ones, or the indexes must follow.
constexpr char kMountInfo[] =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 0:21 / /proc rw,nosuid shared:5 - proc proc rw\n"
    "24 22 0:22 / /sys rw shared:6 - sysfs sysfs rw\n"
    "25 22 0:5 / /dev rw shared:2 - devtmpfs udev rw\n"
    "26 22 0:23 / /tmp rw - tmpfs tmpfs rw\n"
    "27 22 0:24 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "28 22 8:17 / /media/me/MY\\040STICK rw,nosuid shared:7 - vfat /dev/sdb1 rw\n"
    "29 22 8:3 / /home rw shared:8 master:2 - ext4 /dev/sda3 rw\n"
    "30 22 0:40 / /srv/dati rw - cifs //srv/dati rw\n"
    "31 22 0:41 / /mnt/nfs rw - nfs4 srv:/export/x/ rw\n"
    "32 22 7:0 / /snap/core/1 ro - squashfs /dev/loop0 ro\n"
    "33 22 8:2 /var/lib/x/hosts /etc/hosts rw - ext4 /dev/sda2 rw\n"
    "34 22 0:50 / /var/lib/docker/overlay rw - overlay overlay rw\n"
    "35 22 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n"
    "36 22 0:33 /@data /data rw - btrfs /dev/sdc1 rw\n"
    "37 22 8:49 / /media/old rw - ext4 /dev/sdd1 rw\n"
    "38 22 8:50 / /media/old rw - ext4 /dev/sdd2 rw\n"
    "broken line\n"
    "39 22 8:51 / /nothing rw\n";

TEST(MountTable, ParsesFieldsAndDecodesEscapes) {
  const std::vector<Mount> mounts = platform::ParseMountInfo(kMountInfo);
  ASSERT_EQ(mounts.size(), 17u);  // the two malformed lines are skipped
  // Records keep the order of the text, so index 6 is the seventh row.
  const Mount& stick = mounts[6];
  EXPECT_EQ(stick.major, 8u);
  EXPECT_EQ(stick.minor, 17u);
  EXPECT_EQ(stick.root, "/");
  EXPECT_EQ(stick.mountPoint, "/media/me/MY STICK");
  EXPECT_EQ(stick.fsType, "vfat");
  EXPECT_EQ(stick.source, "/dev/sdb1");
  // This row has two optional fields, shared:8 and master:2, where others have one or none; the
  // type can only be found by looking for the "-".
  EXPECT_EQ(mounts[7].fsType, "ext4");  // optional fields before "-" are skipped
}

// Eight of the seventeen mounts remain. Kernel and memory file systems, the squashfs and overlay
// mounts and the bind mount of /etc/hosts drop out. A root other than "/" is not enough to exclude
// a mount: /data shows the subvolume /@data and stays. The tests below index the volumes in this
// sorted order, such as 4 for the stick and 6 for /mnt/nfs.
TEST(MountTable, VolumesAreRealAndVisibleInMountPointOrder) {
  const std::vector<Mount> volumes = platform::Volumes(platform::ParseMountInfo(kMountInfo));
  std::vector<std::string> points;
  for (const Mount& volume : volumes) points.push_back(volume.mountPoint);
  EXPECT_EQ(points,
            (std::vector<std::string>{"/", "/data", "/home", "/media/cd", "/media/me/MY STICK",
                                      "/media/old", "/mnt/nfs", "/srv/dati"}));
  EXPECT_EQ(volumes[5].source, "/dev/sdd2");  // the later mount hides the earlier one
}

// The mount through which a path is reached: on the path's device, the deepest mount point above
// it; a bind mount of a file shows the part of its volume that it holds.
TEST(MountTable, TheMountHoldingAPathIsTheDeepestOneOnItsDevice) {
  const std::vector<Mount> mounts = platform::ParseMountInfo(kMountInfo);
  // Device and path must both fit. For /etc/hosts on 8:2 both "/" and the bind mount qualify and
  // the deeper one wins; for /media/old/a the device 8:50 selects the second of two mounts at the
  // same point. No mount has device 9:9, so /home/me finds none there, although /home lies above
  // it.
  const struct {
    const char* path;
    unsigned major;
    unsigned minor;
    const char* mountPoint;  // nullptr: none
    const char* root;
  } cases[] = {
      {"/home/me/usr", 8, 3, "/home", "/"},
      {"/home", 8, 3, "/home", "/"},
      {"/homework", 8, 2, "/", "/"},  // "/home" is no folder above "/homework"
      {"/etc/hosts", 8, 2, "/etc/hosts", "/var/lib/x/hosts"},
      {"/data/a", 0, 33, "/data", "/@data"},
      {"/media/old/a", 8, 50, "/media/old", "/"},
      {"/home/me", 9, 9, nullptr, nullptr},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.path);
    const Mount* holding = platform::MountHolding(mounts, test.path, test.major, test.minor);
    if (test.mountPoint == nullptr) {
      EXPECT_EQ(holding, nullptr);
      continue;
    }
    // Stops before the checks below would read through a null pointer.
    ASSERT_NE(holding, nullptr);
    EXPECT_EQ(holding->mountPoint, test.mountPoint);
    EXPECT_EQ(holding->root, test.root);
    EXPECT_EQ(holding->major, test.major);
  }
}

TEST(MountTable, TypesAndNetworkNames) {
  const std::vector<Mount> volumes = platform::Volumes(platform::ParseMountInfo(kMountInfo));
  EXPECT_EQ(platform::TypeOfVolume(volumes[3]), DriveType::CdRom);
  EXPECT_EQ(platform::TypeOfVolume(volumes[6]), DriveType::Network);
  // The NFS source "srv:/export/x/" loses its colon and its closing slash, and its slashes become
  // backslashes. The source of the other share, "//srv/dati", only needs its slashes turned.
  EXPECT_EQ(platform::NetworkNameOfVolume(volumes[6]), "\\\\srv\\export\\x");
  EXPECT_EQ(platform::NetworkNameOfVolume(volumes[7]), "\\\\srv\\dati");
  // A local disk has no network name, which shows as an empty string.
  EXPECT_EQ(platform::NetworkNameOfVolume(volumes[2]), "");
  // A copy, because the mount text says nothing about removable media: the flag is set by hand to
  // see the same volume change its type.
  Mount stick = volumes[4];
  EXPECT_EQ(platform::TypeOfVolume(stick), DriveType::Fixed);
  stick.removable = true;
  EXPECT_EQ(platform::TypeOfVolume(stick), DriveType::Removable);
}

TEST(MountTable, LettersFromDrivesSectionThenVolumesFromD) {
  std::vector<Mount> volumes = platform::Volumes(platform::ParseMountInfo(kMountInfo));
  // Labels are not part of the mount text either, so the test supplies them.
  volumes[0].label = "SYSTEM";
  volumes[4].label = "MY STICK";
  // Keys and type words are matched without regard to case. The closing slash of e's root must not
  // hide that it is the stick's mount point; otherwise the stick would get a second letter and e
  // no label. A label without a root (q) and a relative root (r) make no drive.
  const DriveTable drives = platform::ComposeDriveTable({{"E", "/media/me/MY STICK/"},
                                                         {"g", "/backup"},
                                                         {"G.Label", "Copia"},
                                                         {"g.type", "REMOVABLE"},
                                                         {"n", "/srv/dati"},
                                                         {"n.network", "\\\\nas\\dati"},
                                                         {"q.label", "no root, no drive"},
                                                         {"r", "relative/root"}},
                                                        volumes);
  std::string letters;
  for (const Drive& drive : drives.Drives()) letters += drive.letter;
  // c is "/"; d, f, h, i, j go to the volumes that [Drives] does not name, past e, g and n.
  EXPECT_EQ(letters, "cdefghijn");
  EXPECT_EQ(drives.Find('c')->label, "SYSTEM");
  EXPECT_EQ(drives.Find('d')->root, "/data");
  EXPECT_EQ(drives.Find('e')->label, "MY STICK");  // label of the volume mounted at its root
  EXPECT_EQ(drives.Find('e')->type, DriveType::Fixed);
  EXPECT_EQ(drives.Find('f')->root, "/home");
  // No volume is mounted at /backup, so label and type of g can only come from its settings.
  EXPECT_EQ(drives.Find('g')->label, "Copia");
  EXPECT_EQ(drives.Find('g')->type, DriveType::Removable);
  EXPECT_EQ(drives.Find('h')->type, DriveType::CdRom);
  EXPECT_EQ(drives.Find('i')->root, "/media/old");
  EXPECT_EQ(drives.Find('j')->type, DriveType::Network);
  // The configured name wins over \\srv\dati, which the volume's own source would give.
  EXPECT_EQ(drives.Find('n')->networkName, "\\\\nas\\dati");
  EXPECT_EQ(drives.Find('q'), nullptr);
}

TEST(MountTable, ConfiguredCReplacesTheSystemRoot) {
  const std::vector<Mount> volumes = platform::Volumes(platform::ParseMountInfo(
      "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n29 22 8:3 / /home rw - ext4 /dev/sda3 rw\n"));
  // /home/me is a folder and no mount point, so it uses up neither volume. "/" has lost c and
  // takes d, the first free letter, and /home follows with e.
  const DriveTable drives = platform::ComposeDriveTable({{"c", "/home/me"}}, volumes);
  ASSERT_EQ(drives.Drives().size(), 3u);
  EXPECT_EQ(drives.Find('c')->root, "/home/me");
  EXPECT_EQ(drives.Find('d')->root, "/");
  EXPECT_EQ(drives.Find('e')->root, "/home");
}

TEST(DriveTable, FromSystemReadsTheDrivesSection) {
  testsupport::TempTree tree;
  // SRC stands in another section and must not be taken for a drive. The section name is in lower
  // case and the key G in upper case, and both are still recognised. The folder dst is never
  // created, as a root need not exist to be kept.
  tree.File("TROVASCO32.INI", "[Defaults]\nSRC=d:\\usr\\\n[drives]\nG=" + tree.Native("dst") +
                                  "\nz=/nonexistent/root\ng.parallel=3\nc.parallel=2\n");
  const DriveTable drives = DriveTable::FromSystem(tree.Native("TROVASCO32.INI"));
  ASSERT_NE(drives.Find('g'), nullptr);
  EXPECT_EQ(drives.Find('g')->root, tree.Native("dst"));
  EXPECT_EQ(drives.Find('z')->root, "/nonexistent/root");  // kept; it cannot be opened
  // The file gives c no root, only a number of copies, so its root is the system's own.
  ASSERT_NE(drives.Find('c'), nullptr);
  EXPECT_EQ(drives.Find('c')->root, "/");
  // The copies in flight are set for a letter of the section and for one of a volume alike.
  EXPECT_EQ(drives.Find('g')->copiesInFlight, 3);
  EXPECT_EQ(drives.Find('c')->copiesInFlight, 2);
  // Without a setting of its own the count is 0.
  EXPECT_EQ(drives.Find('z')->copiesInFlight, 0);
}

}  // namespace
