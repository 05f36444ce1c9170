// The jobs onto a target that ignores letter case (an exFAT volume on a loop device) from a
// source that tells case apart (the temporary tree): a rename of only case follows the source
// with no copy and no deletion, names that cannot stand together there fail on every run and
// change nothing, and no backup is deleted for the case of its name. Onto a target that tells
// case apart everything stays as it was. POSIX only (loop-mounted volumes).
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "engine/paths/folded_names.h"
#include "support/job_fixture.h"
#include "support/mounted_volume.h"

namespace {

using Rows = std::vector<std::string>;
using testsupport::MountedVolume;

constexpr std::time_t kStamp = 1'600'000'000;
const std::string kSource = "d:\\usr\\";

// What one whole cycle showed: its update pass's lists, and the orphans found.
struct CycleLists {
  Rows copied;
  Rows errors;
  Rows reasons;
  Rows orphans;
};

class CaseTargetFixture : public testsupport::JobFixture {
 protected:
  // The update pass, the target's scan, the orphan search and the deletion, as the batch mode
  // runs them with --delete-orphans.
  CycleLists Cycle() {
    CycleLists lists;
    std::string root;
    engine::LeggiSRCClick(controls, kSource, root);
    RunJobs();
    engine::ConfrontaClick(controls, "g", false);
    RunJobs();
    lists.copied = window.listBoxCopiati.Rows();
    lists.errors = window.listBoxError.Rows();
    lists.reasons = window.listBoxError.Reasons();
    engine::LeggiTRGClick(controls, kSource, "g", root);
    RunJobs();
    engine::CercaOrfaniTRGClick(controls, kSource);
    RunJobs();
    lists.orphans = window.listBoxDaCancellare.Rows();
    engine::CancellaOrfaniTRGClick(controls, kSource);
    RunJobs();
    return lists;
  }

  static Rows Names(const std::string& dir) {
    Rows names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }
};

class CaseIgnoringTargetTest : public CaseTargetFixture, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    if (!disk_.Ready()) GTEST_SKIP() << disk_.Why();
    platform::Drive target{'g', disk_.Path(), platform::DriveType::Removable, {}, {}};
    target.rootIsMountPoint = true;
    target.copiesInFlight = GetParam();
    drives = platform::DriveTable(
        {platform::Drive{'d', tree.Native("src"), platform::DriveType::Fixed, {}, {}}, target});
  }

  std::string OnTarget(const std::string& relative) const { return disk_.Path() + "/" + relative; }

  MountedVolume disk_{MountedVolume::Kind::ExFat, 16};
};

TEST_P(CaseIgnoringTargetTest, ARenameOfOnlyCaseIsRenamedThereAndTheNextRunHasNothingToDo) {
  tree.File("src/usr/Photo.JPG", "foto", kStamp);
  tree.File("src/usr/Album/uno.txt", "uno", kStamp);
  tree.File("src/usr/Album/Sub/due.txt", "due", kStamp);
  tree.File("src/usr/resta.txt", "resta", kStamp);
  ASSERT_EQ(Cycle().copied.size(), 4U);

  std::filesystem::rename(tree.Native("src/usr/Photo.JPG"), tree.Native("src/usr/photo.jpg"));
  std::filesystem::rename(tree.Native("src/usr/Album"), tree.Native("src/usr/album"));
  const CycleLists renamed = Cycle();
  EXPECT_EQ(renamed.copied, Rows{});
  EXPECT_EQ(renamed.errors, Rows{});
  EXPECT_EQ(renamed.orphans, Rows{});
  EXPECT_EQ(Names(OnTarget("usr")), (Rows{"album", "photo.jpg", "resta.txt"}));
  EXPECT_EQ(Names(OnTarget("usr/album")), (Rows{"Sub", "uno.txt"}));
  EXPECT_EQ(Read(OnTarget("usr/photo.jpg")), "foto");
  EXPECT_EQ(Read(OnTarget("usr/album/uno.txt")), "uno");
  EXPECT_EQ(Read(OnTarget("usr/album/Sub/due.txt")), "due");

  const CycleLists next = Cycle();
  EXPECT_EQ(next.copied, Rows{});
  EXPECT_EQ(next.errors, Rows{});
  EXPECT_EQ(next.orphans, Rows{});
}

TEST_P(CaseIgnoringTargetTest, NamesThatDifferOnlyInCaseFailOnEveryRunAndChangeNothing) {
  tree.File("src/usr/A.txt", "grande", kStamp);
  tree.File("src/usr/a.txt", "piccolo", kStamp);
  tree.File("src/usr/Dir/uno.txt", "uno", kStamp);
  tree.File("src/usr/dir/due.txt", "due", kStamp);
  const CycleLists first = Cycle();
  ASSERT_EQ(first.copied.size(), 2U);
  ASSERT_EQ(first.errors.size(), 2U);
  // One of each pair is mirrored (the first in the list's order), the other refused.
  const Rows target = Names(OnTarget("usr"));
  ASSERT_EQ(target.size(), 2U) << "a name of each pair, no more";
  const auto holds = [&target](const char* name) {
    return std::find(target.begin(), target.end(), name) != target.end();
  };
  const std::string file = holds("A.txt") ? "A.txt" : "a.txt";
  const std::string otherFile = file == "A.txt" ? "a.txt" : "A.txt";
  const std::string dir = holds("Dir") ? "Dir" : "dir";
  const std::string otherDir = dir == "Dir" ? "dir" : "Dir";
  const std::string keptInDir = dir == "Dir" ? "uno.txt" : "due.txt";
  const std::string otherInDir = dir == "Dir" ? "due.txt" : "uno.txt";
  const Rows& source = window.listBoxSRC.Rows();
  const auto firstOf = [&source](const std::string& one, const std::string& other) {
    for (const std::string& row : source) {
      if (row == one || row == other) return row;
    }
    return std::string();
  };
  EXPECT_EQ(firstOf(kSource + "A.txt", kSource + "a.txt"), kSource + file);
  EXPECT_EQ(firstOf(kSource + "Dir\\uno.txt", kSource + "dir\\due.txt"),
            kSource + dir + "\\" + keptInDir);
  const Rows errors{kSource + otherFile, kSource + otherDir + "\\" + otherInDir};
  const Rows reasons{"il disco di destinazione non distingue maiuscole e minuscole: " + otherFile +
                         " e " + file + " non possono stare insieme",
                     "il disco di destinazione non distingue maiuscole e minuscole: " + otherDir +
                         " e " + dir + " non possono stare insieme"};
  EXPECT_EQ(first.orphans, Rows{});
  const std::string fileData = Read(OnTarget("usr/" + file));
  EXPECT_EQ(fileData, file == "A.txt" ? "grande" : "piccolo");

  for (int run = 2; run <= 3; ++run) {
    const CycleLists again = Cycle();
    EXPECT_EQ(again.copied, Rows{}) << "run " << run;
    EXPECT_EQ(again.errors, first.errors) << "run " << run;
    EXPECT_EQ(again.reasons, first.reasons) << "run " << run;
    EXPECT_EQ(again.orphans, Rows{}) << "run " << run;
    EXPECT_EQ(Names(OnTarget("usr")), target) << "run " << run;
    EXPECT_EQ(Names(OnTarget("usr/" + dir)), Rows{keptInDir}) << "run " << run;
    EXPECT_EQ(Read(OnTarget("usr/" + file)), fileData) << "run " << run;
  }
  for (std::size_t at = 0; at < first.errors.size(); ++at) {
    const auto expected = std::find(errors.begin(), errors.end(), first.errors[at]);
    ASSERT_NE(expected, errors.end()) << first.errors[at];
    EXPECT_EQ(first.reasons[at], reasons[static_cast<std::size_t>(expected - errors.begin())]);
  }
}

TEST_P(CaseIgnoringTargetTest, TheNameThatStandsOnTheTargetIsTheOneMirrored) {
  std::filesystem::create_directories(OnTarget("usr/dir"));
  std::ofstream(OnTarget("usr/a.txt")) << "piccolo";
  // Newer than the target's copy, which this driver dates at its writing.
  tree.File("src/usr/A.txt", "grande", kStamp);
  tree.File("src/usr/a.txt", "piccolo nuovo", std::time(nullptr) + 2 * 24 * 60 * 60);
  tree.File("src/usr/Dir/uno.txt", "uno", kStamp);
  tree.File("src/usr/dir/due.txt", "due", kStamp);
  // The first of each pair in the list's order is the one the target does not hold.
  window.listBoxSRC.SetRows(
      {"d:\\usr\\A.txt", "d:\\usr\\a.txt", "d:\\usr\\Dir\\uno.txt", "d:\\usr\\dir\\due.txt"});
  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(), (Rows{"g:\\usr\\a.txt", "g:\\usr\\dir\\due.txt"}));
  EXPECT_EQ(window.listBoxError.Rows(), (Rows{"d:\\usr\\A.txt", "d:\\usr\\Dir\\uno.txt"}));
  EXPECT_EQ(window.listBoxError.Reasons(),
            (Rows{engine::CaseClashText("A.txt", "a.txt"), engine::CaseClashText("Dir", "dir")}));
  EXPECT_EQ(Names(OnTarget("usr")), (Rows{"a.txt", "dir"}));
  EXPECT_EQ(Read(OnTarget("usr/a.txt")), "piccolo nuovo");
}

// The file that stands there in another case and with another size is another file's backup
// (the source's A.txt, deleted since, beside its own a.txt): it is replaced, even when newer.
TEST_P(CaseIgnoringTargetTest, AFileOfAnotherCaseAndSizeThereIsReplacedNotRenamed) {
  std::filesystem::create_directories(OnTarget("usr"));
  std::ofstream(OnTarget("usr/A.txt")) << "grande e vecchio";
  tree.File("src/usr/a.txt", "piccolo", kStamp);
  window.listBoxSRC.SetRows({"d:\\usr\\a.txt"});
  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\a.txt"});
  EXPECT_EQ(window.listBoxError.Rows(), Rows{});
  EXPECT_EQ(Names(OnTarget("usr")), Rows{"a.txt"});
  EXPECT_EQ(Read(OnTarget("usr/a.txt")), "piccolo");
  const CycleLists next = Cycle();
  EXPECT_EQ(next.copied, Rows{});
  EXPECT_EQ(next.orphans, Rows{});
}

// Before the update pass has renamed anything (a pass that failed, a cycle begun at the target's
// scan), the search keeps a backup whose source stands under another case.
TEST_P(CaseIgnoringTargetTest, TheOrphanSearchKeepsABackupWhoseSourceDiffersOnlyInCase) {
  std::filesystem::create_directories(OnTarget("usr/Album"));
  std::ofstream(OnTarget("usr/Photo.JPG")) << "foto";
  std::ofstream(OnTarget("usr/Album/uno.txt")) << "uno";
  std::ofstream(OnTarget("usr/Album/vecchio.txt")) << "vecchio";
  std::ofstream(OnTarget("usr/andato.txt")) << "andato";
  tree.File("src/usr/photo.jpg", "foto", kStamp);
  tree.File("src/usr/album/uno.txt", "uno", kStamp);
  window.listBoxTRG.SetRows({"g:\\usr\\Album\\uno.txt", "g:\\usr\\Album\\vecchio.txt",
                             "g:\\usr\\andato.txt", "g:\\usr\\Photo.JPG"});
  engine::CercaOrfaniTRGClick(controls, kSource);
  RunJobs();
  EXPECT_EQ(window.listBoxDaCancellare.Rows(),
            (Rows{"g:\\usr\\Album\\vecchio.txt", "g:\\usr\\andato.txt"}));
}

// One copy at a time, and several in flight (as onto a network share that ignores case).
INSTANTIATE_TEST_SUITE_P(CopiesInFlight, CaseIgnoringTargetTest, ::testing::Values(0, 4));

// Onto a target that tells case apart, a name of another case is another file: the source's is
// copied and the old one is an orphan, as always.
class CaseKeepingTargetTest : public CaseTargetFixture {};

TEST_F(CaseKeepingTargetTest, ANameOfAnotherCaseIsAnotherFile) {
  tree.File("src/usr/photo.jpg", "foto", kStamp);
  tree.File("src/usr/A.txt", "grande", kStamp);
  tree.File("src/usr/a.txt", "piccolo", kStamp);
  tree.File("dst/usr/Photo.JPG", "foto", kStamp);
  const CycleLists lists = Cycle();
  EXPECT_EQ(lists.copied.size(), 3U);
  EXPECT_EQ(lists.errors, Rows{});
  EXPECT_EQ(lists.orphans, Rows{"g:\\usr\\Photo.JPG"});
  EXPECT_EQ(tree.List("dst/usr"), (Rows{"A.txt", "a.txt", "photo.jpg"}));
}

}  // namespace
