// The update pass with the switch for moves on: what was moved or renamed on the source is
// renamed on the target (the same files, no copy, no version), and the orphan search that
// follows finds nothing of it; anything that could be one of two is copied as without it.
// Drive d is "src", drive g is "dst".
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/moves/move_detection.h"
#include "support/job_fixture.h"

namespace {

using Rows = std::vector<std::string>;

constexpr std::time_t kStamp = 1600000000;
constexpr char kSource[] = "d:\\usr\\";

struct Placed {
  std::string path;  // below usr/ on both drives
  std::string content;
  std::time_t mtime = kStamp;
};

struct MoveCase {
  const char* name;
  std::vector<Placed> source;  // the source list is every one of them, sorted
  std::vector<Placed> target;
  // Each target file renamed, old path -> new path below usr\ (the same inode at its new path).
  std::map<std::string, std::string> renamed;
  Rows copied;   // the rows copied from the source, below usr\, without a mark
  Rows orphans;  // below usr\, what the orphan search finds afterwards
};

std::string Large(char fill) { return std::string(1024 * 1024 + 1, fill); }

// The pass's jobs run out, then the target read and the orphan search, as a cycle goes on.
class MoveCycleTest : public testsupport::JobFixture {
 protected:
  void FinishCycle() {
    RunJobs();
    std::string root;
    engine::LeggiTRGClick(controls, kSource, "g", root);
    RunJobs();
    engine::CercaOrfaniTRGClick(controls, kSource);
    RunJobs();
  }
};

class MovesPassTest : public MoveCycleTest, public ::testing::WithParamInterface<MoveCase> {
 protected:
  ino_t Inode(const std::string& below) {
    struct stat info {};
    EXPECT_EQ(lstat(tree.Native("dst/usr/" + below).c_str(), &info), 0) << below;
    return info.st_ino;
  }
  // The target first: its directories are then no later than the source's, as after a mirror
  // that the user's moves on the source followed.
  void Place(const MoveCase& c) {
    for (const Placed& file : c.target) tree.File("dst/usr/" + file.path, file.content, file.mtime);
    for (const Placed& file : c.source) tree.File("src/usr/" + file.path, file.content, file.mtime);
  }

  // The pass, with or without moves, then the target read and the orphan search.
  void Cycle(const MoveCase& c, bool moves, int versionDays) {
    Rows rows;
    for (const Placed& file : c.source) {
      std::string row = std::string(kSource) + file.path;
      for (char& ch : row) {
        if (ch == '/') ch = '\\';
      }
      rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    window.listBoxSRC.SetRows(rows);
    if (moves)
      controls.frame.moves = engine::MoveDetection{kSource, engine::MoveTrigger::AnyMissing};
    engine::ConfrontaClick(controls, "g", false,
                           engine::StartVersionsRun(drives, "g", versionDays, kStamp));
    FinishCycle();
  }
};

Rows Targets(const Rows& below) {
  Rows rows;
  for (std::string path : below) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    rows.push_back("g:\\usr\\" + path);
  }
  return rows;
}

TEST_P(MovesPassTest, RenamesWhatWasMovedAndCopiesTheRest) {
  const MoveCase& c = GetParam();
  std::map<std::string, ino_t> inodes;
  Place(c);
  for (const auto& [from, to] : c.renamed) inodes[from] = Inode(from);
  Cycle(c, true, 30);

  Rows copied;
  Rows marks;
  for (std::size_t k = 0; k < window.listBoxCopiati.Rows().size(); ++k) {
    const std::string& reason = window.listBoxCopiati.Reasons()[k];
    (reason.empty() ? copied : marks).push_back(window.listBoxCopiati.Rows()[k]);
    if (!reason.empty()) {
      EXPECT_TRUE(reason.starts_with("spostato da g:\\usr\\")) << reason;
    }
  }
  Rows expectedMarks;
  for (const auto& [from, to] : c.renamed) {
    expectedMarks.push_back(Targets({to}).front());
    EXPECT_EQ(Inode(to), inodes[from]) << to;
    EXPECT_FALSE(tree.Exists("dst/usr/" + from)) << from;
  }
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(marks, expectedMarks);
  EXPECT_EQ(copied, Targets(c.copied));
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Targets(c.orphans));
  // A move keeps nothing: the pass replaced and deleted nothing.
  if (tree.Exists("dst/Trovasco32-versioni")) {
    EXPECT_EQ(tree.List("dst/Trovasco32-versioni"), Rows{});
  }
  for (const Placed& file : c.source) {
    EXPECT_EQ(tree.Read("dst/usr/" + file.path), file.content) << file.path;
  }
}

TEST_P(MovesPassTest, WithTheSwitchOffEverythingIsCopied) {
  const MoveCase& c = GetParam();
  Place(c);
  Cycle(c, false, 0);
  // What the target held at the same path stays; the rest is copied.
  const auto heldBy = [](const std::vector<Placed>& side, const std::string& path) {
    return std::any_of(side.begin(), side.end(), [&](const Placed& f) { return f.path == path; });
  };
  Rows all;
  for (const Placed& file : c.source) {
    if (!heldBy(c.target, file.path)) all.push_back(file.path);
  }
  std::sort(all.begin(), all.end());
  EXPECT_EQ(window.listBoxCopiati.Rows(), Targets(all));
  for (const std::string& reason : window.listBoxCopiati.Reasons()) EXPECT_EQ(reason, "");
  Rows orphans;
  for (const Placed& file : c.target) {
    if (!heldBy(c.source, file.path)) orphans.push_back(file.path);
  }
  std::sort(orphans.begin(), orphans.end());
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Targets(orphans));
}

const MoveCase kCases[] = {
    {"FolderRenamed",
     {{"nuovo/a.jpg", "a"}, {"nuovo/sub/b.jpg", "bb"}},
     {{"vecchio/a.jpg", "a"}, {"vecchio/sub/b.jpg", "bb"}},
     {{"vecchio/a.jpg", "nuovo/a.jpg"}, {"vecchio/sub/b.jpg", "nuovo/sub/b.jpg"}},
     {},
     {}},
    {"FolderMovedIntoAnother",
     {{"archivio/vecchio.txt", "v"},
      {"archivio/progetto/a.c", "a"},
      {"archivio/progetto/b.c", "b"}},
     {{"archivio/vecchio.txt", "v"}, {"progetto/a.c", "a"}, {"progetto/b.c", "b"}},
     {{"progetto/a.c", "archivio/progetto/a.c"}, {"progetto/b.c", "archivio/progetto/b.c"}},
     {},
     {}},
    {"FileMovedAloneKeepsItsName",
     {{"a/resta.txt", "r"}, {"b/x.txt", "x"}},
     {{"a/resta.txt", "r"}, {"a/x.txt", "x"}},
     {{"a/x.txt", "b/x.txt"}},
     {},
     {}},
    {"LargeFileRenamedAlone",
     {{"film-2026.mkv", Large('f')}},
     {{"film.mkv", Large('f')}},
     {{"film.mkv", "film-2026.mkv"}},
     {},
     {}},
    {"TwoIdenticalCandidatesAreCopied",
     {{"b/x.txt", "x"}, {"c/x.txt", "x"}},
     {{"a/x.txt", "x"}},
     {},
     {"b/x.txt", "c/x.txt"},
     {"a/x.txt"}},
    {"SmallFileRenamedIsCopied",
     {{"b.txt", "contenuto"}},
     {{"a.txt", "contenuto"}},
     {},
     {"b.txt"},
     {"a.txt"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MovesPassTest, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Whether the directory could be made immutable (or mutable again): a rename of it fails then,
// also for root; not every file system has the flag.
bool SetImmutable(const std::string& native, bool on) {
  const int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool set = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  set = set && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return set;
}

class MovesFallbackTest : public MoveCycleTest {};

TEST_F(MovesFallbackTest, ARenameThatFailsLeavesTheCopyAndTheOrphansOfToday) {
  tree.File("src/usr/nuovo/a.jpg", "alpha", kStamp);
  tree.File("dst/usr/vecchio/a.jpg", "alpha", kStamp);
  if (!SetImmutable(tree.Native("dst/usr/vecchio"), true)) {
    GTEST_SKIP() << "the temporary directory's file system has no immutable flag";
  }
  window.listBoxSRC.SetRows({"d:\\usr\\nuovo\\a.jpg"});
  controls.frame.moves = engine::MoveDetection{kSource, engine::MoveTrigger::AnyMissing};
  engine::ConfrontaClick(controls, "g", false);
  FinishCycle();
  ASSERT_TRUE(SetImmutable(tree.Native("dst/usr/vecchio"), false));
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\nuovo\\a.jpg"});
  EXPECT_EQ(window.listBoxCopiati.Reasons(), Rows{""});
  EXPECT_TRUE(window.listBoxError.Rows().empty());
  EXPECT_EQ(tree.Read("dst/usr/nuovo/a.jpg"), "alpha");
  EXPECT_EQ(window.listBoxDaCancellare.Rows(), Rows{"g:\\usr\\vecchio\\a.jpg"});
}

// A source directory last changed before its target was gained no file since the pass that
// mirrored it: its target is not listed, and a file in it that is missing there is copied.
TEST_F(MovesFallbackTest, ADirectoryUnchangedSinceItsMirrorIsNotListed) {
  tree.File("src/usr/b/x.txt", "x", kStamp);
  tree.File("dst/usr/a/x.txt", "x", kStamp);
  tree.Dir("dst/usr/b");
  tree.SetMtime("src/usr/b", kStamp);
  tree.SetMtime("dst/usr/b", kStamp + 3600);
  window.listBoxSRC.SetRows({"d:\\usr\\b\\x.txt"});
  controls.frame.moves = engine::MoveDetection{kSource, engine::MoveTrigger::AnyMissing};
  engine::ConfrontaClick(controls, "g", false);
  RunJobs();
  EXPECT_EQ(window.listBoxCopiati.Rows(), Rows{"g:\\usr\\b\\x.txt"});
  EXPECT_EQ(window.listBoxCopiati.Reasons(), Rows{""});
  EXPECT_TRUE(tree.Exists("dst/usr/a/x.txt"));
}

}  // namespace
