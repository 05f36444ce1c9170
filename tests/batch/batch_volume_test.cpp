// The batch mode onto a USB stick formatted exFAT, as a scheduled run meets one: what the stick
// cannot keep is told on the error output, without failing the run for it; links it cannot hold
// are failures, counted in the summary apart from the others.
// POSIX only (a loop-mounted volume, links).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "batch_fixture.h"
#include "support/mounted_volume.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testsupport::MountedVolume;

class BatchVolumeTest : public batchtest::BatchFixture {
 protected:
  // g is the mounted volume, a removable disk.
  void TargetOn(const MountedVolume& disk) {
    tree.File("cfg/TROVASCO32.INI", "[Drives]\nd=" + tree.Native("d") + "\ng=" + disk.Path() +
                                        "\ng.type=removable\n[Defaults]\nSrcPath=d:\\usr\\\n"
                                        "TrgDrive=g\n");
  }
};

TEST_F(BatchVolumeTest, PermissionBitsTheStickCannotKeepAreToldAndLinksAreCountedApart) {
  MountedVolume disk(MountedVolume::Kind::ExFat);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  TargetOn(disk);
  tree.File("d/usr/a.txt", "alfa", 1'600'000'000);
  tree.Symlink("d/usr/collegamento", "a.txt");

  const auto first = Run({"--batch"});
  EXPECT_EQ(first.status, 1);
  EXPECT_THAT(first.errors, HasSubstr("il disco g: non conserva i permessi dei file"));
  EXPECT_THAT(first.errors, HasSubstr("NON Copiato: d:\\usr\\collegamento (il disco non può "
                                      "contenere collegamenti simbolici ("));
  EXPECT_THAT(first.output, HasSubstr("1 copiati, 1 errori"));
  EXPECT_THAT(first.output, HasSubstr(", 1 collegamenti simbolici che il disco non può contenere"));

  // Without the link, a run that copies onto the stick ends well, the note said all the same.
  std::filesystem::remove(tree.Native("d/usr/collegamento"));
  tree.File("d/usr/b.txt", "beta", 1'600'000'000);
  const auto second = Run({"--batch"});
  EXPECT_EQ(second.status, 0) << second.errors;
  EXPECT_THAT(second.errors, HasSubstr("il disco g: non conserva i permessi dei file"));
  EXPECT_THAT(second.output, HasSubstr("1 copiati, 0 errori"));
  EXPECT_THAT(second.output, Not(HasSubstr("collegamenti simbolici")));
  EXPECT_EQ(batchtest::FilesBelow(disk.Path() + "/usr"),
            (std::map<std::string, std::string>{{"a.txt", "alfa"}, {"b.txt", "beta"}}));
}

}  // namespace
