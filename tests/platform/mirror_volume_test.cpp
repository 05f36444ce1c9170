// What the last successful mirror of a target was written on, as the batch runs' records and the
// window's note keep it, and what a target's volume now makes of it.
#include "platform/runs/mirror_volume.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/runs/run_record.h"
#include "support/temp_tree.h"

namespace {

using platform::MirrorVolume;
using platform::VolumeIdentity;

const MirrorVolume kBackup{"/media/me/BACKUP", VolumeIdentity{true, "BACKUP", "aa11"}};

TEST(MirrorVolumeTest, APlainFolderWhereTheLastMirrorsDiskWasIsRefused) {
  const struct {
    const char* name;
    std::optional<MirrorVolume> last;
    MirrorVolume now;
    std::string failure;
    std::string note;
  } cases[] = {
      {"the disk is not plugged in",
       kBackup,
       {kBackup.root, {}},
       "il disco di g: non è montato: l'ultimo mirror riuscito era sul volume BACKUP",
       ""},
      {"the same disk", kBackup, kBackup, "", ""},
      {"another disk in turn",
       kBackup,
       {kBackup.root, {true, "ARCHIVIO", "bb22"}},
       "",
       "destinazione sul volume ARCHIVIO (l'ultimo mirror riuscito era sul volume BACKUP)"},
      {"the letter bound to another folder", kBackup, {"/srv/copia", {}}, "", ""},
      {"a plain folder then and now", MirrorVolume{kBackup.root, {}}, {kBackup.root, {}}, "", ""},
      {"no mirror yet", std::nullopt, {kBackup.root, {}}, "", ""},
      {"a disk known by its id alone",
       MirrorVolume{kBackup.root, {true, "", "aa11"}},
       {kBackup.root, {}},
       "il disco di g: non è montato: l'ultimo mirror riuscito era sul volume aa11",
       ""},
      {"a disk that tells nothing of itself",
       MirrorVolume{kBackup.root, {true, "", ""}},
       {kBackup.root, {}},
       "il disco di g: non è montato: l'ultimo mirror riuscito era su un volume montato in "
       "/media/me/BACKUP",
       ""},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(platform::UnmountedTargetFailure('g', test.last, test.now), test.failure);
    EXPECT_EQ(platform::OtherVolumeNote(test.last, test.now), test.note);
  }
}

// The window's note and the batch runs' record of one target: the later success tells, and a
// run that fails forgets nothing.
TEST(MirrorVolumeTest, TheLaterOfTheWindowsAndTheBatchsSuccessesTells) {
  testsupport::TempTree tree;
  const std::string state = tree.Native("state");
  EXPECT_FALSE(platform::LastMirrorVolume(state, 'g'));

  platform::RunRecord run;
  run.target = 'g';
  run.started = run.ended = 1000;
  run.status = platform::kAllDone;
  run.lastSuccessVolume = kBackup;
  std::string reason;
  ASSERT_TRUE(platform::WriteRunRecord(state, run, reason)) << reason;
  // A later run that failed, on no disk at all, keeps the good one's.
  run.started = run.ended = 3000;
  run.status = platform::kUsageError;
  run.lastSuccessVolume = {kBackup.root, {}};
  ASSERT_TRUE(platform::WriteRunRecord(state, run, reason)) << reason;
  auto last = platform::LastMirrorVolume(state, 'g');
  ASSERT_TRUE(last);
  EXPECT_EQ(last->root, kBackup.root);
  EXPECT_TRUE(last->volume.mounted);
  EXPECT_EQ(last->volume.label, "BACKUP");
  EXPECT_EQ(last->volume.id, "aa11");

  const MirrorVolume archive{kBackup.root, {true, "ARCHIVIO", "bb22"}};
  ASSERT_TRUE(platform::WriteWindowMirror(state, 'g', archive, 2000, reason)) << reason;
  last = platform::LastMirrorVolume(state, 'g');
  ASSERT_TRUE(last);
  EXPECT_EQ(last->volume.label, "ARCHIVIO");  // the window's success came after the batch's
  ASSERT_TRUE(platform::WriteWindowMirror(state, 'g', archive, 500, reason)) << reason;
  EXPECT_EQ(platform::LastMirrorVolume(state, 'g')->volume.label, "BACKUP");
  EXPECT_FALSE(platform::LastMirrorVolume(state, 'h'));  // each target its own
}

}  // namespace
