// The update pass onto the drives people format so that every computer reads them: exFAT, NTFS
// and FAT32 volumes through the FUSE drivers a desktop mounts them with. What such a drive cannot
// keep (permission bits, names, links, stamps out of its range, large files, space) never costs a
// file that it can hold, and never leaves a copy that looks current.
// POSIX only (loop-mounted volumes, permission bits, links).
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/jobs/Trovasco.h"
#include "platform/copying/copy_failure_text.h"
#include "platform/copying/temp_name.h"
#include "platform/drives/drive_table.h"
#include "support/job_fixture.h"
#include "support/mounted_volume.h"

namespace {

using Rows = std::vector<std::string>;
using testsupport::MountedVolume;

constexpr long long kSecond = 1'000'000'000;
constexpr const char* kModesNote = "il disco g: non conserva i permessi dei file";

struct stat OwnStat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * kSecond + time.tv_nsec;
}

class UpdatePassFormatsTest : public testsupport::JobFixture {
 protected:
  // g becomes the mounted volume, a removable disk as a USB stick is.
  void TargetOn(const MountedVolume& disk) {
    using platform::Drive;
    Drive target{'g', disk.Path(), platform::DriveType::Removable, {}, {}};
    target.rootIsMountPoint = true;
    drives = platform::DriveTable(
        {Drive{'d', tree.Native("src"), platform::DriveType::Fixed, {}, {}}, target});
  }

  // A source file with content, mode and a stamp of an odd second and a fraction, which FAT's
  // two-second steps cannot hold exactly; its row.
  std::string Source(const std::string& relative, const std::string& content, mode_t mode = 0644,
                     timespec stamp = {1'600'000'001, 123'456'789}) {
    tree.File("src/" + relative, content);
    const std::string native = tree.Native("src/" + relative);
    const timespec times[2] = {{1'600'000'000, 0}, stamp};
    EXPECT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0) << native;
    EXPECT_EQ(chmod(native.c_str(), mode), 0) << native;
    std::string row = "d:\\";
    for (const char c : relative) row += c == '/' ? '\\' : c;
    return row;
  }

  void Pass(const Rows& rows) {
    window.listBoxSRC.SetRows(rows);
    engine::ConfrontaClick(controls, "g", false);
    RunJobs();
  }

  // The error list's rows with their reasons, "row: reason".
  Rows Errors() const {
    Rows errors;
    const Rows rows = window.listBoxError.Rows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      errors.push_back(rows[k] + ": " + window.listBoxError.Reasons()[k]);
    }
    return errors;
  }

  // The temporary files that failed copies left anywhere on the volume.
  static Rows TempFilesOn(const std::string& directory) {
    Rows found;
    for (const std::string& name : ListOf(directory)) {
      if (platform::IsTempName(name)) found.push_back(name);
      struct stat info {};
      const std::string path = directory + "/" + name;
      if (lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        for (const std::string& inner : TempFilesOn(path)) found.push_back(name + "/" + inner);
      }
    }
    return found;
  }

  static Rows ListOf(const std::string& directory) {
    Rows names;
    if (DIR* dir = opendir(directory.c_str())) {
      while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct VolumeCase {
  const char* name;
  MountedVolume::Kind kind;
  // fusefat refuses every name outside ASCII (EPERM), which the kernel's vfat holds.
  bool accents = true;
  bool keepsModes = false;
  bool holdsLinks = false;
};

class FirstMirrorTest : public UpdatePassFormatsTest,
                        public ::testing::WithParamInterface<VolumeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Volumes, FirstMirrorTest,
    ::testing::Values(
        VolumeCase{.name = "ExFat", .kind = MountedVolume::Kind::ExFat},
        VolumeCase{.name = "Ntfs", .kind = MountedVolume::Kind::Ntfs, .holdsLinks = true},
        VolumeCase{.name = "Fat32", .kind = MountedVolume::Kind::Fat32, .accents = false},
        // the system's own kind, which holds them all
        VolumeCase{.name = "RamDisk",
                   .kind = MountedVolume::Kind::RamDisk,
                   .keepsModes = true,
                   .holdsLinks = true}),
    [](const auto& volume) { return std::string(volume.param.name); });

// A tree as people keep one (nested folders, accents, spaces, "&", an empty file, a read-only file
// and a script) is mirrored whole: each file with its data and its source's time within the
// volume's two seconds, although none of these drivers keeps permission bits, which the pass
// says once at its end (and only there: a disk that keeps them has no such note). The next pass
// finds nothing to do.
TEST_P(FirstMirrorTest, EveryFileIsCopiedWithItsTimeAndTheNextPassHasNothingToDo) {
  MountedVolume disk(GetParam().kind, 40);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  struct File {
    std::string relative;
    std::string content;
    mode_t mode;
  };
  const std::string sea = GetParam().accents ? "città & mare" : "citta & mare";
  const std::vector<File> files = {
      {"Foto vacanze/" + sea + (GetParam().accents ? "/été 2020.txt" : "/estate 2020.txt"),
       "spiaggia", 0644},
      {"Foto vacanze/" + sea + "/vuoto.txt", "", 0644},
      {"Documenti/a/b/c/profondo.txt", "in fondo", 0640},
      {"Documenti/sola lettura.txt", "non toccare", 0444},
      {"script.sh", "#!/bin/sh\necho ciao\n", 0755},
  };
  Rows rows;
  for (const File& file : files) rows.push_back(Source(file.relative, file.content, file.mode));
  // Where the volume holds links, a link is mirrored with its text and its own stamp.
  const timespec times[2] = {{1'600'000'000, 0}, {1'600'000'001, 123'456'789}};
  if (GetParam().holdsLinks) {
    tree.Symlink("src/Documenti/collegamento", "sola lettura.txt");
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Native("src/Documenti/collegamento").c_str(), times,
                        AT_SYMLINK_NOFOLLOW),
              0);
    rows.push_back("d:\\Documenti\\collegamento");
  }
  std::sort(rows.begin(), rows.end());

  Pass(rows);
  EXPECT_EQ(Errors(), Rows{});
  EXPECT_EQ(window.listBoxCopiati.Rows().size(), rows.size());
  for (const File& file : files) {
    SCOPED_TRACE(file.relative);
    const std::string copy = disk.Path() + "/" + file.relative;
    std::ifstream in(copy, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file.content);
    EXPECT_LT(std::abs(Nanoseconds(OwnStat(copy).st_mtim) - Nanoseconds(times[1])), 2 * kSecond);
  }
  if (GetParam().holdsLinks) {
    const std::string link = disk.Path() + "/Documenti/collegamento";
    char text[64] = {};
    EXPECT_EQ(readlink(link.c_str(), text, sizeof text - 1), 16);
    EXPECT_STREQ(text, "sola lettura.txt");
    EXPECT_LT(std::abs(Nanoseconds(OwnStat(link).st_mtim) - Nanoseconds(times[1])), 2 * kSecond);
  }
  EXPECT_EQ(window.statusBar.Panel(1), GetParam().keepsModes ? "" : kModesNote);
  if (GetParam().keepsModes) {
    for (const File& file : files) {
      EXPECT_EQ(OwnStat(disk.Path() + "/" + file.relative).st_mode & 0777, file.mode)
          << file.relative;
    }
  }
  EXPECT_EQ(TempFilesOn(disk.Path()), Rows{});
  // Once the pass has ended, the copies are on the disk itself, not only in this machine's
  // caches: the disk as its store holds it has each of them whole, with its stamp.
  if (GetParam().kind == MountedVolume::Kind::ExFat ||
      GetParam().kind == MountedVolume::Kind::Ntfs) {
    const std::unique_ptr<MountedVolume> pulled = disk.Snapshot();
    ASSERT_TRUE(pulled->Ready()) << pulled->Why();
    EXPECT_TRUE(pulled->Consistent());
    for (const File& file : files) {
      SCOPED_TRACE("on the disk: " + file.relative);
      const std::string copy = pulled->Path() + "/" + file.relative;
      std::ifstream in(copy, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), file.content);
      EXPECT_LT(std::abs(Nanoseconds(OwnStat(copy).st_mtim) - Nanoseconds(times[1])), 2 * kSecond);
    }
  }

  Pass(rows);
  EXPECT_EQ(Errors(), Rows{});
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{});
}

// The names Windows cannot open are refused before anything is made for them, with the name as
// the user would type it; every other file is copied. NTFS written from here would take most of
// them, but a Windows computer could not read them back.
class RefusedNamesTest : public UpdatePassFormatsTest,
                         public ::testing::WithParamInterface<VolumeCase> {};

INSTANTIATE_TEST_SUITE_P(Volumes, RefusedNamesTest,
                         ::testing::Values(VolumeCase{"ExFat", MountedVolume::Kind::ExFat},
                                           VolumeCase{"Ntfs", MountedVolume::Kind::Ntfs}),
                         [](const auto& volume) { return std::string(volume.param.name); });

TEST_P(RefusedNamesTest, NamesTheVolumeCannotHoldAreRefusedAndTheRestIsCopied) {
  MountedVolume disk(GetParam().kind, 40);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  struct Refused {
    std::string native;  // below the source's root
    std::string typed;   // as the reason names the level
  };
  const std::vector<Refused> refused = {
      {"a:b.txt", "a:b.txt"},
      {"domanda?.txt", "domanda?.txt"},
      {"virgolette\".txt", "virgolette\".txt"},
      {"CON", "CON"},
      {"nul.txt", "nul.txt"},
      {"Lpt1.log", "Lpt1.log"},
      {"punto.", "punto."},
      {"spazio ", "spazio "},
      {"caf\xe9.txt", "caf\\xE9.txt"},
      {"cartella|tubo/dentro.txt", "cartella|tubo"},
  };
  Rows rows;
  for (const Refused& entry : refused) {
    tree.File("src/" + entry.native, "dati");
    std::string row = "d:";
    std::string level;
    for (const char c : entry.native + "/") {
      if (c != '/') {
        level += c;
        continue;
      }
      row += "\\" + platform::NativeNameToPathForm(level);
      level.clear();
    }
    rows.push_back(row);
  }
  rows.push_back(Source("buono.txt", "dati"));
  rows.push_back(Source("console.txt", "dati"));  // a device name only as the whole stem
  std::sort(rows.begin(), rows.end());

  Pass(rows);
  EXPECT_EQ(window.listBoxCopiati.Rows(), (Rows{"g:\\buono.txt", "g:\\console.txt"}));
  const Rows reasons = window.listBoxError.Reasons();
  Rows expected;
  for (const Refused& entry : refused) {
    expected.push_back("nome non ammesso sul disco di destinazione: " + entry.typed);
  }
  Rows found = reasons;
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(found, expected);
  EXPECT_EQ(ListOf(disk.Path()), (Rows{"buono.txt", "console.txt"}));
}

// Symbolic links onto a volume that holds none fail with a reason of their own; the files beside
// them are copied.
TEST_F(UpdatePassFormatsTest, LinksOntoAVolumeWithoutLinksFailWithTheirOwnReason) {
  MountedVolume disk(MountedVolume::Kind::ExFat);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  const std::string file = Source("a.txt", "dati");
  tree.Symlink("src/collegamento", "a.txt");
  Pass({file, "d:\\collegamento"});
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\a.txt"});
  ASSERT_EQ(window.listBoxError.Rows(), Rows{"d:\\collegamento"});
  EXPECT_TRUE(window.listBoxError.Reasons()[0].starts_with(platform::kNoLinksText))
      << window.listBoxError.Reasons()[0];
  EXPECT_EQ(ListOf(disk.Path()), Rows{"a.txt"});
}

// What FAT32 cannot hold: a date after 2107 (the driver would wrap it to one in the past, and the
// copy would never be found out of date again) and a file of 4 GiB or more. Each fails before the
// copy takes its name, leaving nothing new and an older copy as it was; the file beside them is
// copied.
TEST_F(UpdatePassFormatsTest, AStampOrASizeThatFat32CannotHoldFailsBeforeTheCopyTakesItsName) {
  MountedVolume disk(MountedVolume::Kind::Fat32, 40);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  const std::string future = Source("futuro.txt", "dati", 0644, {4'420'000'000, 0});  // 2110
  const std::string big = Source("grande.bin", "");
  ASSERT_EQ(truncate(tree.Native("src/grande.bin").c_str(), off_t{4} << 30), 0);
  const std::string fine = Source("normale.txt", "dati");
  const std::string replacing = Source("sostituito.txt", "nuovi dati", 0644, {4'420'000'000, 0});
  {
    std::ofstream older(disk.Path() + "/sostituito.txt", std::ios::binary);
    older << "vecchi dati";
  }
  const timespec olderTimes[2] = {{1'500'000'000, 0}, {1'500'000'000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (disk.Path() + "/sostituito.txt").c_str(), olderTimes, 0), 0);
  Pass({future, big, fine, replacing});
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\normale.txt"});
  const std::string notKept = "data di modifica non conservata dal disco di destinazione";
  EXPECT_EQ(Errors(),
            (Rows{"d:\\futuro.txt: " + notKept, "d:\\grande.bin: file troppo grande per FAT32",
                  "d:\\sostituito.txt: " + notKept}));
  EXPECT_EQ(ListOf(disk.Path()), (Rows{"normale.txt", "sostituito.txt"}));
  std::ifstream older(disk.Path() + "/sostituito.txt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(older), {}), "vecchi dati");
  EXPECT_EQ(OwnStat(disk.Path() + "/sostituito.txt").st_mtime, 1'500'000'000);
}

// A volume too small for the large files: each that does not fit fails for want of space and
// gives its space back at once (ntfs-3g keeps it while the temporary file is open, and refuses to
// remove an open file on a full volume), so the small files after them are all copied and no
// temporary file stays behind.
TEST_F(UpdatePassFormatsTest, LargeFilesThatDoNotFitLeaveRoomForTheSmallOnes) {
  MountedVolume disk(MountedVolume::Kind::Ntfs, 150);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  Rows rows;
  for (int k = 1; k <= 5; ++k) {
    rows.push_back(Source("grandi/file" + std::to_string(k) + ".bin", ""));
    // Sparse on the source, written whole onto the volume.
    ASSERT_EQ(truncate(tree.Native("src/grandi/file" + std::to_string(k) + ".bin").c_str(),
                       off_t{90} << 20),
              0);
  }
  Rows small;
  for (int k = 10; k < 60; ++k) small.push_back(Source("piccoli/p" + std::to_string(k), "dati"));
  rows.insert(rows.end(), small.begin(), small.end());

  Pass(rows);
  const Rows copied = window.listBoxCopiati.Rows();
  for (const std::string& row : small) {
    EXPECT_NE(std::find(copied.begin(), copied.end(), "g" + row.substr(1)), copied.end()) << row;
  }
  EXPECT_GE(window.listBoxError.Rows().size(), 4u);
  for (const std::string& reason : window.listBoxError.Reasons()) {
    EXPECT_TRUE(reason.starts_with("spazio esaurito sul disco di destinazione (")) << reason;
  }
  EXPECT_EQ(TempFilesOn(disk.Path()), Rows{});
}

}  // namespace
