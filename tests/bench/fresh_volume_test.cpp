// The benchmark's fresh volumes and its check of a copy: a wrong answer here passes a broken
// target as a true copy, or fails a true one onto exFAT or NTFS.
#include "fresh_volume.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "bench_tree.h"
#include "support/temp_tree.h"

namespace {

constexpr time_t kSourceTime = 1'700'000'000;

// Sets the last-write time of the file at path to kSourceTime and nanoseconds.
void SetTime(const std::string& path, long nanoseconds) {
  const timespec times[2] = {{kSourceTime, nanoseconds}, {kSourceTime, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(BenchTrueCopy, TimesCountToThePrecisionOfTheCopysFileSystem) {
  struct Case {
    std::int64_t precisionNs;
    long copyNs;  // the copy's time past the source's whole second
    bool trueCopy;
  };
  const Case cases[] = {
      {1, 0, true},
      {1, 1, false},  // ext4: to the nanosecond
      {100, 99, true},
      {100, 100, false},  // NTFS: 100 ns
      {10'000'000, 9'999'999, true},
      {10'000'000, 10'000'000, false},  // exFAT: 10 ms
  };
  for (const Case& c : cases) {
    testsupport::TempTree tree;
    tree.File("src/d/f.dat", "data");
    tree.File("dst/d/f.dat", "data");
    SetTime(tree.Root() + "/src/d/f.dat", 0);
    SetTime(tree.Root() + "/dst/d/f.dat", c.copyNs);
    std::string difference;
    EXPECT_EQ(
        bench::IsTrueCopy(tree.Root() + "/src", tree.Root() + "/dst", difference, c.precisionNs),
        c.trueCopy)
        << c.precisionNs << " ns, copy " << c.copyNs << " ns later: " << difference;
  }
}

TEST(BenchTrueCopy, ASizeOrAMissingFileIsNoTrueCopyWhateverThePrecision) {
  testsupport::TempTree tree;
  tree.File("src/d/f.dat", "data", kSourceTime);
  tree.File("src/d/g.dat", "more", kSourceTime);
  tree.File("dst/d/f.dat", "dat", kSourceTime);
  std::string difference;
  EXPECT_FALSE(bench::IsTrueCopy(tree.Root() + "/src", tree.Root() + "/dst", difference,
                                 bench::TimePrecisionNanoseconds(bench::VolumeKind::ExFat)));
  EXPECT_NE(difference.find("size differs"), std::string::npos) << difference;
  tree.File("dst/d/f.dat", "data", kSourceTime);
  EXPECT_FALSE(bench::IsTrueCopy(tree.Root() + "/src", tree.Root() + "/dst", difference));
  EXPECT_NE(difference.find("missing in the copy"), std::string::npos) << difference;
}

TEST(BenchFreshVolume, KindsAreNamedAsTheOptionTakesThem) {
  EXPECT_EQ(bench::VolumeKindNamed("exfat"), bench::VolumeKind::ExFat);
  EXPECT_EQ(bench::VolumeKindNamed("ntfs"), bench::VolumeKind::Ntfs);
  EXPECT_EQ(bench::VolumeKindNamed("ext4"), bench::VolumeKind::Ext4);
  EXPECT_FALSE(bench::VolumeKindNamed("fat32").has_value());
  EXPECT_FALSE(bench::VolumeKindNamed("").has_value());
}

// Each kind mounts a file system of its own, keeps the whole-second times the bench's trees have
// (exFAT stores local time: an offset would show here), and leaves nothing behind: no mount, no
// image, no directory.
TEST(BenchFreshVolume, EachKindMountsApartKeepsTimesAndLeavesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  bench::TreeShape shape;
  shape.files = 10;
  for (const auto kind :
       {bench::VolumeKind::Ext4, bench::VolumeKind::ExFat, bench::VolumeKind::Ntfs}) {
    SCOPED_TRACE(bench::VolumeKindName(kind));
    testsupport::TempTree tree;
    {
      bench::ContenderRoots roots(kind, tree.Root() + "/volumes", shape, true);
      if (!roots.OnVolumes()) GTEST_SKIP() << roots.WhyNot();
      const std::string root = roots.Root("cp");
      struct stat volume {};
      struct stat parent {};
      ASSERT_EQ(stat(root.c_str(), &volume), 0);
      ASSERT_EQ(stat(tree.Root().c_str(), &parent), 0);
      EXPECT_NE(volume.st_dev, parent.st_dev) << "not a file system of its own: " << root;
      EXPECT_EQ(roots.Root("cp"), root) << "a second call makes no second volume";

      tree.File("src/d/f.dat", "data");
      SetTime(tree.Root() + "/src/d/f.dat", 0);
      // Below usr/, as the contenders copy: an ext4 volume also holds lost+found.
      ASSERT_EQ(mkdir((root + "/usr").c_str(), 0755), 0);
      ASSERT_EQ(mkdir((root + "/usr/d").c_str(), 0755), 0);
      const std::string copy = root + "/usr/d/f.dat";
      {
        FILE* file = std::fopen(copy.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs("data", file);
        std::fclose(file);
      }
      SetTime(copy, 0);
      std::string difference;
      EXPECT_TRUE(bench::IsTrueCopy(tree.Root() + "/src", root + "/usr", difference,
                                    bench::TimePrecisionNanoseconds(kind)))
          << difference;
      roots.Drop("cp");
      EXPECT_FALSE(tree.Exists("volumes/cp")) << "the dropped volume's mount point stayed";
      EXPECT_FALSE(tree.Exists("volumes/cp.img")) << "the dropped volume's image stayed";
      roots.Root("rsync");
    }
    EXPECT_FALSE(tree.Exists("volumes")) << "the volumes' directory stayed";
  }
}

}  // namespace
