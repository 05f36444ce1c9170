// Whether a file system tells names apart by letter case, on the volumes people back up to, and
// the rename that changes only case there. POSIX only (loop-mounted volumes).
#include "platform/walking/letter_case.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/copying/temp_name.h"
#include "platform/walking/case_rename.h"
#include "support/mounted_volume.h"
#include "support/temp_tree.h"

namespace {

using platform::LetterCase;
using testsupport::MountedVolume;

platform::DriveTable DiskAsG(const MountedVolume& disk) {
  platform::Drive target{'g', disk.Path(), platform::DriveType::Removable, {}, {}};
  target.rootIsMountPoint = true;
  return platform::DriveTable({target});
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void Write(const std::string& path, const std::string& content) { std::ofstream(path) << content; }

TEST(FoldedName, LettersOfEveryScriptTakeTheirUpperCaseAndNothingElseChanges) {
  struct Case {
    const char* name;
    const char* folded;
  };
  const Case cases[] = {
      {"Photo.jpg", "PHOTO.JPG"},
      {"caffè perché.txt", "CAFFÈ PERCHÉ.TXT"},
      {"ΑΛΦΑ αλφα", "ΑΛΦΑ ΑΛΦΑ"},
      {"привет", "ПРИВЕТ"},
      {"1 & 2 (copia)_#.txt", "1 & 2 (COPIA)_#.TXT"},
      // A Latin-1 name from an old disk is no UTF-8: its bytes stay, its ASCII letters do not.
      {"caff\xe8.txt", "CAFF\xe8.TXT"},
      // The stand-in of ':' is no letter.
      {"a\xef\x80\xba"
       "b",
       "A\xef\x80\xba"
       "B"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FoldedName(c.name), c.folded) << c.name;
}

TEST(LetterCase, AnExt4DirectoryTellsCaseApart) {
  testsupport::TempTree tree;
  tree.Dir("dst/usr");
  const platform::DriveTable drives = tree.Drives({{'g', "dst"}});
  platform::PathWalk walk(drives);
  EXPECT_EQ(platform::LetterCaseIn(walk, "g:\\usr", false), LetterCase::Kept);
  EXPECT_EQ(platform::LetterCaseIn(walk, "g:\\missing", true), LetterCase::Unknown);
}

struct VolumeCase {
  MountedVolume::Kind kind;
  int megabytes;
  LetterCase answer;
  const char* name;
};

class LetterCaseOnVolume : public ::testing::TestWithParam<VolumeCase> {};

// Their FUSE drivers say nothing of case but through their lookups: a name of the directory
// with its case turned tells; an empty directory tells only through a temporary file, which
// does not stay.
TEST_P(LetterCaseOnVolume, ItsLookupsTell) {
  MountedVolume disk(GetParam().kind, GetParam().megabytes);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  std::filesystem::create_directory(disk.Path() + "/vuota");
  std::filesystem::create_directory(disk.Path() + "/piena");
  Write(disk.Path() + "/piena/Foto.jpg", "foto");
  const platform::DriveTable drives = DiskAsG(disk);
  platform::PathWalk walk(drives);
  EXPECT_EQ(platform::LetterCaseIn(walk, "g:\\piena", false), GetParam().answer);
  EXPECT_EQ(platform::LetterCaseIn(walk, "g:\\vuota", false), LetterCase::Unknown);
  EXPECT_EQ(platform::LetterCaseIn(walk, "g:\\vuota", true), GetParam().answer);
  EXPECT_TRUE(Names(disk.Path() + "/vuota").empty());
}

std::string VolumeName(const ::testing::TestParamInfo<VolumeCase>& volume) {
  return volume.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, LetterCaseOnVolume,
    ::testing::Values(VolumeCase{MountedVolume::Kind::ExFat, 16, LetterCase::Ignored, "ExFat"},
                      VolumeCase{MountedVolume::Kind::Ntfs, 16, LetterCase::Kept, "Ntfs"},
                      VolumeCase{MountedVolume::Kind::Fat32, 40, LetterCase::Ignored, "Fat32"}),
    VolumeName);

TEST(CaseRename, AFileAndAFolderTakeTheSourcesCaseWithWhatTheyHold) {
  MountedVolume disk(MountedVolume::Kind::ExFat, 16);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  std::filesystem::create_directories(disk.Path() + "/usr/Album");
  Write(disk.Path() + "/usr/Photo.JPG", "foto");
  Write(disk.Path() + "/usr/Album/uno.txt", "uno");
  const platform::DriveTable drives = DiskAsG(disk);
  platform::PathWalk walk(drives);
  std::string reason;
  EXPECT_TRUE(platform::RenameLetterCase(walk, "g:\\usr", "Photo.JPG", "photo.jpg", reason))
      << reason;
  EXPECT_TRUE(platform::RenameLetterCase(walk, "g:\\usr", "Album", "album", reason)) << reason;
  EXPECT_EQ(Names(disk.Path() + "/usr"), (std::vector<std::string>{"album", "photo.jpg"}));
  EXPECT_EQ(Names(disk.Path() + "/usr/album"), std::vector<std::string>{"uno.txt"});
  std::ifstream photo(disk.Path() + "/usr/photo.jpg");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(photo), {}), "foto");

  // An entry that is not there is no rename, and leaves no temporary name behind.
  EXPECT_FALSE(platform::RenameLetterCase(walk, "g:\\usr", "Gone.txt", "gone.txt", reason));
  EXPECT_FALSE(reason.empty());
  for (const std::string& name : Names(disk.Path() + "/usr")) {
    EXPECT_FALSE(platform::IsTempName(name)) << name;
  }
}

}  // namespace
