// A whole cycle over a tree deeper than a native path can name: drive d is "src", drive g is
// "dst". Every step reaches the deep files level by level.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "engine/paths/probes.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

class DeepTreeTest : public testsupport::JobFixture {
 protected:
  // Twenty levels of 240 characters: about 4,900 bytes below the drive's root.
  DeepTreeTest() {
    for (int level = 0; level < 20; ++level) {
      const std::string name(240, static_cast<char>('a' + level));
      nativeDeep += "/" + name;
      pathDeep += "\\" + name;
    }
  }

  std::string nativeDeep = "usr";  // under a drive's root
  std::string pathDeep = "usr";
};

TEST_F(DeepTreeTest, EveryStepReachesFilesBeyondTheLongestNativePath) {
  ASSERT_GT(tree.Native("dst/" + nativeDeep).size(), 4096u);
  try {
    tree.File("src/" + nativeDeep + "/keep.txt", "kept", 1'600'000'000);
  } catch (const std::runtime_error& error) {
    // Wine reaches every file through one Unix path, so it holds no deeper tree than that.
    GTEST_SKIP() << "this system cannot make a tree this deep: " << error.what();
  }
  tree.File("src/usr/top.txt", "top", 1'600'000'000);
  tree.File("dst/" + nativeDeep + "/orphan.txt", "old");
  const std::string sourceKeep = "d:\\" + pathDeep + "\\keep.txt";
  const std::string targetKeep = "g:\\" + pathDeep + "\\keep.txt";
  const std::string targetOrphan = "g:\\" + pathDeep + "\\orphan.txt";

  std::string lastScanRoot;
  engine::LeggiSRCClick(controls, "d:\\usr\\", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxSRC.Rows(), (Rows{sourceKeep, "d:\\usr\\top.txt"}));

  platform::FileEntry entry;
  EXPECT_TRUE(engine::FindEntry(drives, sourceKeep, entry));
  EXPECT_TRUE(engine::DirOfPathExists(drives, sourceKeep));
  EXPECT_FALSE(engine::FindEntry(drives, targetKeep, entry));

  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(), (Rows{targetKeep, "g:\\usr\\top.txt"}));
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(tree.Read("dst/" + nativeDeep + "/keep.txt"), "kept");
  ASSERT_TRUE(engine::FindEntry(drives, targetKeep, entry));

  engine::LeggiTRGClick(controls, "d:\\usr\\", "g", lastScanRoot);
  RunJobs();
  EXPECT_EQ(window.listBoxTRG.Rows(), (Rows{targetKeep, targetOrphan, "g:\\usr\\top.txt"}));

  engine::CercaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{targetOrphan});

  engine::CancellaOrfaniTRGClick(controls, "d:\\usr\\");
  RunJobs();
  EXPECT_TRUE(window.listBoxDaCancellare.Rows().empty());
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(tree.List("dst/" + nativeDeep), Rows{"keep.txt"});

  // A second pass finds the deep copy current.
  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_TRUE(window.listBoxCopiati.Rows().empty());
  EXPECT_TRUE(window.listBoxError.Rows().empty());
}

}  // namespace
