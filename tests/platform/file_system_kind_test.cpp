// Which kind of file system a drive is, from the mount table and the volume itself, and the names
// that the drives people format for every computer cannot hold.
// POSIX only (path-form stand-ins, loop-mounted volumes).
#include "platform/drives/file_system_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/mounted_volume.h"
#include "support/temp_tree.h"

namespace {

using platform::FileSystemKind;
using testsupport::MountedVolume;

// A first sector with signature at offset, the rest zeros.
std::string Sector(std::size_t offset, const std::string& signature) {
  std::string sector(512, '\0');
  sector.replace(offset, signature.size(), signature);
  return sector;
}

TEST(FileSystemKindTest, TheMountTablesTypeOrTheVolumesSignatureTellsTheKind) {
  struct Case {
    std::string type;
    std::string sector;
    FileSystemKind kind;
  };
  const std::vector<Case> cases = {
      {"vfat", "", FileSystemKind::Fat},
      {"msdos", "", FileSystemKind::Fat},
      {"fuse.fusefat", "", FileSystemKind::Fat},
      {"exfat", "", FileSystemKind::ExFat},
      {"fuse.exfat", "", FileSystemKind::ExFat},
      {"ntfs3", "", FileSystemKind::Ntfs},
      {"ntfs", "", FileSystemKind::Ntfs},
      {"fuseblk", Sector(3, "NTFS    "), FileSystemKind::Ntfs},
      {"fuseblk", Sector(3, "EXFAT   "), FileSystemKind::ExFat},
      {"fuseblk", Sector(82, "FAT32   "), FileSystemKind::Fat},
      {"fuseblk", Sector(54, "FAT16   "), FileSystemKind::Fat},
      {"fuseblk", "", FileSystemKind::Other},  // the volume could not be read
      {"fuseblk", Sector(3, "MSDOS5.0"), FileSystemKind::Other},
      {"ext4", Sector(3, "NTFS    "), FileSystemKind::Other},  // a sector only for fuseblk
      {"fuse.sshfs", "", FileSystemKind::Other},
      {"btrfs", "", FileSystemKind::Other},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FileSystemKindNamed(c.type, c.sector), c.kind)
        << c.type << " with a sector of " << c.sector.size() << " bytes";
  }
}

// What the drive table's volumes are, asked of the system as a job asks.
TEST(FileSystemKindTest, AMountedVolumesKindIsFoundUnderTheDrivesRoot) {
  struct Case {
    MountedVolume::Kind volume;
    FileSystemKind kind;
  };
  for (const Case& c : {Case{MountedVolume::Kind::ExFat, FileSystemKind::ExFat},
                        Case{MountedVolume::Kind::Ntfs, FileSystemKind::Ntfs},
                        Case{MountedVolume::Kind::Fat32, FileSystemKind::Fat},
                        Case{MountedVolume::Kind::RamDisk, FileSystemKind::Other}}) {
    MountedVolume disk(c.volume, 40);
    if (!disk.Ready()) GTEST_SKIP() << disk.Why();
    const platform::DriveTable drives(
        {platform::Drive{'g', disk.Path(), platform::DriveType::Removable, {}, {}}});
    EXPECT_EQ(platform::FileSystemKindOfDrive(drives, 'g'), c.kind) << static_cast<int>(c.volume);
  }
  const platform::DriveTable none;
  EXPECT_EQ(platform::FileSystemKindOfDrive(none, 'g'), FileSystemKind::Other);
}

// Each level of the path is looked at; the reason names the first one refused as typed.
TEST(FileSystemKindTest, NamesThatWindowsCannotOpenAreRefusedOnItsFileSystems) {
  const std::string colon = platform::NativeNameToPathForm("a:b.txt");
  const std::string control = platform::NativeNameToPathForm("bip\x07.txt");
  struct Case {
    std::string path;
    std::string refused;  // the level named, empty when none is refused
  };
  const std::vector<Case> cases = {
      {"usr\\foto 2020\\città & mare.jpg", ""},
      {"usr\\" + colon, "a:b.txt"},
      {"usr\\" + platform::NativeNameToPathForm("chi?") + "\\a.txt", "chi?"},
      {platform::NativeNameToPathForm("x*y|z<w>\"") + "\\a.txt", "x*y|z<w>\""},
      {"usr\\" + control, "bip\\x07.txt"},
      {"usr\\CON", "CON"},
      {"usr\\con.txt", "con.txt"},
      {"usr\\Nul.tar.gz", "Nul.tar.gz"},
      {"usr\\AUX \\a", "AUX "},
      {"usr\\COM1", "COM1"},
      {"usr\\lpt9.log", "lpt9.log"},
      {"usr\\COM0", ""},
      {"usr\\COM10", ""},
      {"usr\\console.txt", ""},
      {"usr\\PRNT", ""},
      {"usr\\fine.", "fine."},
      {"usr\\fine \\a.txt", "fine "},
      {"usr\\...", "..."},
      {"usr\\.nascosto", ""},
      {"usr\\caf\xe9.txt", "caf\\xE9.txt"},  // Latin-1, not UTF-8
      {"usr\\caf\xc3\xa9.txt", ""},
  };
  for (const FileSystemKind kind :
       {FileSystemKind::Fat, FileSystemKind::ExFat, FileSystemKind::Ntfs}) {
    for (const Case& c : cases) {
      const std::optional<std::string> refused = platform::RefusedName(kind, c.path);
      if (c.refused.empty()) {
        EXPECT_FALSE(refused) << c.path << ": " << *refused;
      } else {
        EXPECT_EQ(refused.value_or("<none>"),
                  "nome non ammesso sul disco di destinazione: " + c.refused)
            << c.path;
      }
    }
  }
  for (const Case& c : cases) EXPECT_FALSE(platform::RefusedName(FileSystemKind::Other, c.path));
}

TEST(FileSystemKindTest, OnlyFatHasALargestFile) {
  EXPECT_EQ(platform::LargestFile(FileSystemKind::Fat), (std::uint64_t{1} << 32) - 1);
  EXPECT_FALSE(platform::LargestFile(FileSystemKind::ExFat));
  EXPECT_FALSE(platform::LargestFile(FileSystemKind::Ntfs));
  EXPECT_FALSE(platform::LargestFile(FileSystemKind::Other));
}

}  // namespace
