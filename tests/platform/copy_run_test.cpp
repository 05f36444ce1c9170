// The copy run against the faults and the entries of real trees: links, an end request, what a
// crash left behind, a disk whose writes fail, file systems that refuse links.
// POSIX only (descriptors, loop-mounted disks, links).
#include "platform/copying/copy_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/copying/copy_failure_text.h"
#include "platform/system/handle_budget.h"
#include "platform/system/open_file_limit.h"
#include "support/lowered_open_file_limit.h"
#include "support/mounted_volume.h"
#include "support/temp_tree.h"
#include "support/unnamed_files.h"

namespace {

using testsupport::MountedVolume;

std::string SystemText(int error) { return std::system_category().message(error); }

// The row's reason for a copy that the system failed with error.
std::string ReasonOf(int error) {
  return platform::CopyFailureText(std::error_code(error, std::system_category()));
}

struct stat LinkStat(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

std::string LinkText(const std::string& path) {
  char text[4096];
  const ssize_t length = readlink(path.c_str(), text, sizeof text);
  return length < 0 ? std::string("<no link>")
                    : std::string(text, static_cast<std::size_t>(length));
}

void SetOwnTime(const std::string& path, std::time_t seconds, long nanoseconds) {
  const timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class CopyRunTest : public testing::Test {
 protected:
  void SetUp() override {
    drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
    walkOwner = std::make_unique<platform::PathWalk>(drives);
  }

  // d: the tree's "src", g: the mounted disk.
  platform::DriveTable SourceAndDisk(const MountedVolume& disk) const {
    using platform::Drive;
    return platform::DriveTable({Drive{'d', tree.Native("src"), platform::DriveType::Fixed, {}, {}},
                                 Drive{'g', disk.Path(), platform::DriveType::Fixed, {}, {}}});
  }

  testsupport::TempTree tree;
  platform::DriveTable drives;
  std::unique_ptr<platform::PathWalk> walkOwner;
};

// A name taken after the target was known missing (in a directory that the walk made, or seen
// missing by the caller) and before the copy is named, is someone else's: the copy fails and
// leaves it as it was, for a file as for a link. A link is named at once, so its copy fails; a
// new file takes its name once synced, so it is handed over as lost then.
TEST_F(CopyRunTest, ANameTakenAfterTheTargetWasKnownMissingIsNeverReplaced) {
  using Seen = platform::CopyRun::TargetSeen;
  tree.File("src/a.txt", "source data");
  tree.Symlink("src/link", "a.txt");
  tree.Dir("dst");
  for (const bool madeByTheWalk : {true, false}) {
    for (const char* name : {"a.txt", "link"}) {
      SCOPED_TRACE(std::string(name) + (madeByTheWalk ? " in a made directory" : " seen missing"));
      const std::string dir = std::string(madeByTheWalk ? "made-for-" : "found-for-") + name;
      if (madeByTheWalk) {
        ASSERT_TRUE(walkOwner->MakeDirectories("g:\\" + dir));
      } else {
        tree.Dir("dst/" + dir);
      }
      tree.File("dst/" + dir + "/" + name, "someone else's", 1'700'000'000);
      std::vector<platform::LostCopy> lost;
      std::string reason;
      bool copied = false;
      {
        platform::CopyRun run({}, [&](const platform::LostCopy& copy) { lost.push_back(copy); });
        copied = run.Copy(*walkOwner, std::string("d:\\") + name, "g:\\" + dir + "\\" + name,
                          &reason, madeByTheWalk ? Seen::NotLooked : Seen::Missing);
      }
      if (copied) {
        EXPECT_EQ(std::string(name), "a.txt") << "a link is named at once";
        ASSERT_EQ(lost.size(), 1u);
        reason = lost[0].reason;
      }
      EXPECT_EQ(reason, SystemText(EEXIST));
      const struct stat target = LinkStat(tree.Native("dst/" + dir + "/" + name));
      ASSERT_TRUE(S_ISREG(target.st_mode));
      EXPECT_EQ(target.st_mtim.tv_sec, 1'700'000'000);
      EXPECT_EQ(tree.Read("dst/" + dir + "/" + name), "someone else's");
      EXPECT_EQ(tree.List("dst/" + dir), std::vector<std::string>{name});
    }
  }
}

// A directory that the walk made, closed for want of handles and then replaced by someone else's
// before the walk reopens it, is taken as any directory found: its older copy is replaced, as a
// fresh walk would replace it.
TEST_F(CopyRunTest, AMadeDirectoryReplacedWhileClosedIsNoLongerTheWalksOwn) {
  tree.File("src/a.txt", "source data", 1'700'000'000);
  tree.Dir("dst");
  platform::HandleBudget none(0);
  platform::PathWalk walk(drives, &none);
  ASSERT_TRUE(walk.MakeDirectories("g:\\made\\sub"));
  ASSERT_TRUE(walk.MakeDirectories("g:\\made\\sub\\x\\y"));  // "made" and "sub" closed on the way
  ASSERT_EQ(rename(tree.Native("dst/made").c_str(), tree.Native("dst/gone").c_str()), 0);
  tree.File("dst/made/sub/a.txt", "someone else's older copy", 1'600'000'000);
  {
    platform::CopyRun run({}, {}, &none);
    std::string reason;
    EXPECT_TRUE(run.Copy(walk, "d:\\a.txt", "g:\\made\\sub\\a.txt", &reason)) << reason;
  }
  EXPECT_EQ(tree.Read("dst/made/sub/a.txt"), "source data");
  EXPECT_EQ(tree.List("dst/gone/sub"), std::vector<std::string>{"x"});
}

// A run whose budget lets it keep more copies open than the process may: the copy that meets the
// process's limit is made once the waiting copies are synced and the walk has closed its levels,
// and every copy takes its source's stamp.
TEST_F(CopyRunTest, ACopyThatMeetsTheOpenFileLimitIsMadeOnceTheRunGivesBackItsHandles) {
  constexpr int kFiles = 60;
  for (int i = 0; i < kFiles; ++i) {
    tree.File("src/deep/er/f" + std::to_string(i), "x", 1'600'000'000);
  }
  tree.Dir("dst/deep/er");
  platform::HandleBudget plenty(10'000);
  platform::PathWalk walk(drives, &plenty);
  const std::size_t limit = platform::OpenFiles() + 24;
  ASSERT_LT(limit, static_cast<std::size_t>(kFiles));
  std::vector<std::string> failed;
  {
    const testsupport::LoweredOpenFileLimit lowered(limit);
    platform::CopyRun run({}, {}, &plenty);
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = "deep\\er\\f" + std::to_string(i);
      std::string reason;
      if (!run.Copy(walk, "d:\\" + name, "g:\\" + name, &reason))
        failed.push_back(name + ": " + reason);
    }
  }
  EXPECT_EQ(failed, std::vector<std::string>{});
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "dst/deep/er/f" + std::to_string(i);
    EXPECT_EQ(LinkStat(tree.Native(name)).st_mtim.tv_sec, 1'600'000'000) << name;
  }
}

// A link is copied as a link with its own text and its own time, whatever it points at; what it
// points at is never read or written, on either side.
TEST_F(CopyRunTest, LinksAreMirroredAsLinks) {
  tree.File("src/a.txt", "data");
  tree.Dir("src/dir");
  tree.File("dst/a.txt", "target's own", 1'500'000'000);
  tree.File("dst/dangling", "a file the link replaces");
  tree.Symlink("dst/loop", "older text");
  struct Case {
    std::string name, text;
  };
  const std::vector<Case> cases = {{"tofile", "a.txt"},
                                   {"dangling", "nowhere/x"},  // replaces a plain file
                                   {"loop", "loop"},           // points at itself
                                   {"todir", "dir"},
                                   {"absolute", "/etc"}};
  long nanoseconds = 1000;
  for (const Case& c : cases) {
    tree.Symlink("src/" + c.name, c.text);
    SetOwnTime(tree.Native("src/" + c.name), 1'600'000'000, nanoseconds += 1000);
  }
  {
    platform::CopyRun run;
    for (const Case& c : cases) {
      std::string reason;
      EXPECT_TRUE(run.Copy(*walkOwner, "d:\\" + c.name, "g:\\" + c.name, &reason))
          << c.name << ": " << reason;
      // Out of date until the run's sync, like any copy.
      EXPECT_EQ(LinkStat(tree.Native("dst/" + c.name)).st_mtim.tv_sec, 0) << c.name;
    }
  }
  for (const Case& c : cases) {
    const struct stat source = LinkStat(tree.Native("src/" + c.name));
    const struct stat target = LinkStat(tree.Native("dst/" + c.name));
    EXPECT_TRUE(S_ISLNK(target.st_mode)) << c.name;
    EXPECT_EQ(LinkText(tree.Native("dst/" + c.name)), c.text);
    EXPECT_EQ(target.st_mtim.tv_sec, source.st_mtim.tv_sec) << c.name;
    EXPECT_EQ(target.st_mtim.tv_nsec, source.st_mtim.tv_nsec) << c.name;
  }
  EXPECT_EQ(tree.Read("dst/a.txt"), "target's own");
  EXPECT_EQ(LinkStat(tree.Native("dst/a.txt")).st_mtim.tv_sec, 1'500'000'000);
  EXPECT_EQ(tree.List("dst"),
            (std::vector<std::string>{"a.txt", "absolute", "dangling", "loop", "todir", "tofile"}));
}

TEST_F(CopyRunTest, ALinkOntoADiskWithoutLinksFails) {
  MountedVolume disk(MountedVolume::Kind::NoLinksDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  const platform::DriveTable withDisk = SourceAndDisk(disk);
  platform::PathWalk diskWalk(withDisk);
  tree.Symlink("src/link", "a.txt");
  platform::CopyRun run;
  std::string reason;
  EXPECT_FALSE(run.Copy(diskWalk, "d:\\link", "g:\\link", &reason));
  EXPECT_EQ(reason, std::string(platform::kNoLinksText) + " (" + SystemText(EPERM) + ")");
  run.Flush();
  struct stat info {};
  EXPECT_NE(lstat((disk.Path() + "/link").c_str(), &info), 0);
  EXPECT_EQ(rmdir(disk.Path().c_str()), -1);  // still mounted, so still the disk's own root
}

// An end request is seen between chunks: the copy under way stops, its new file goes, the old
// target stays; the copies already named are not waited for and keep the oldest stamp, so the
// next pass copies them again.
TEST_F(CopyRunTest, AnEndRequestStopsTheCopyUnderWay) {
  std::string big(20 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  tree.File("src/big.bin", big, 1'600'000'000);
  tree.File("src/small.txt", "small", 1'600'000'000);
  tree.File("dst/big.bin", "old", 1'500'000'000);
  tree.Dir("dst/new");
  int asked = 0;
  bool endRequested = false;
  platform::CopyRun run([&] {
    ++asked;
    return endRequested;
  });
  ASSERT_TRUE(run.Copy(*walkOwner, "d:\\small.txt", "g:\\small.txt"));
  for (const std::string target : {"g:\\big.bin", "g:\\new\\big.bin"}) {
    // The request comes while the first chunk is being copied.
    asked = 0;
    int askedBeforeEnd = 1;
    platform::CopyRun interrupted([&] { return ++asked > askedBeforeEnd; });
    std::string reason;
    EXPECT_FALSE(interrupted.Copy(*walkOwner, "d:\\big.bin", target, &reason)) << target;
    EXPECT_EQ(reason, "copia interrotta (" + SystemText(ECANCELED) + ")");
    EXPECT_LE(asked, askedBeforeEnd + 1) << "the copy went on after the request";
  }
  endRequested = true;
  run.Flush();
  EXPECT_EQ(tree.Read("dst/big.bin"), "old");
  EXPECT_EQ(LinkStat(tree.Native("dst/big.bin")).st_mtim.tv_sec, 1'500'000'000);
  EXPECT_TRUE(tree.List("dst/new").empty());
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"big.bin", "new", "small.txt"}));
  EXPECT_EQ(tree.Read("dst/small.txt"), "small");
  EXPECT_EQ(LinkStat(tree.Native("dst/small.txt")).st_mtim.tv_sec, 0);
}

// Each chunk that a copy writes is counted as it goes: all of each file, a link's text, and of a
// copy that an end request stopped, what it wrote before.
TEST_F(CopyRunTest, TheBytesWrittenAreCountedAsTheCopiesGo) {
  constexpr std::uint64_t kChunk = std::uint64_t{4} << 20;
  tree.File("src/empty.txt", "");
  tree.File("src/small.txt", "small");
  tree.File("src/big.bin", std::string(2 * kChunk + 1000, 'b'));
  ASSERT_EQ(symlink("some/where", tree.Native("src/link").c_str()), 0);
  platform::ByteCounter written{0};
  std::uint64_t expected = 0;
  {
    platform::CopyRun run({}, {}, nullptr, nullptr, &written);
    const struct {
      const char* name;
      std::uint64_t bytes;
    } cases[] = {{"empty.txt", 0}, {"small.txt", 5}, {"big.bin", 2 * kChunk + 1000}, {"link", 10}};
    for (const auto& c : cases) {
      const std::string name = c.name;
      ASSERT_TRUE(run.Copy(*walkOwner, "d:\\" + name, "g:\\" + name)) << name;
      expected += c.bytes;
      EXPECT_EQ(written.load(), expected) << name;
    }
  }
  int asked = 0;
  platform::CopyRun stopped([&] { return ++asked > 1; }, {}, nullptr, nullptr, &written);
  EXPECT_FALSE(stopped.Copy(*walkOwner, "d:\\big.bin", "g:\\again.bin"));
  EXPECT_EQ(written.load(), expected + kChunk);
}

// A new file takes its name only once its run is synced; an end request names the copies still
// waiting with the oldest stamp (the next pass copies them again) and hands them over as stopped,
// never over a name taken meanwhile: that copy is handed over as lost. A made copy never counted
// leaves nothing.
TEST_F(CopyRunTest, NewCopiesShowOnlyOnceSyncedOrStoppedAndNeverOverANameTakenMeanwhile) {
  tree.File("src/a.txt", "a", 1'600'000'000);
  tree.Dir("dst");
  if (!testsupport::MakesUnnamedFiles(tree.Native("dst"))) {
    GTEST_SKIP() << "new copies are named at once on this file system";
  }
  bool endRequested = false;
  std::vector<platform::LostCopy> lost;
  {
    platform::CopyRun run([&] { return endRequested; },
                          [&](const platform::LostCopy& copy) { lost.push_back(copy); });
    platform::MadeCopy dropped;
    std::string reason;
    ASSERT_EQ(run.MakeCopy(*walkOwner, "d:\\a.txt", "g:\\dropped.txt", dropped, reason),
              platform::CopyRun::Making::Made)
        << reason;
    for (const char* name : {"mine.txt", "taken.txt"}) {
      ASSERT_TRUE(run.Copy(*walkOwner, "d:\\a.txt", std::string("g:\\") + name));
    }
    EXPECT_TRUE(tree.List("dst").empty());
    tree.File("dst/taken.txt", "someone else's", 1'700'000'000);
    endRequested = true;
    run.Flush();
  }
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"mine.txt", "taken.txt"}));
  EXPECT_EQ(tree.Read("dst/mine.txt"), "a");
  EXPECT_EQ(LinkStat(tree.Native("dst/mine.txt")).st_mtim.tv_sec, 0);
  EXPECT_EQ(tree.Read("dst/taken.txt"), "someone else's");
  EXPECT_EQ(LinkStat(tree.Native("dst/taken.txt")).st_mtim.tv_sec, 1'700'000'000);
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_EQ(lost[0].number, 0u);
  EXPECT_EQ(lost[0].target, "g:\\mine.txt");
  EXPECT_TRUE(lost[0].stopped);
  EXPECT_EQ(lost[0].reason, "");
  EXPECT_EQ(lost[1].number, 1u);
  EXPECT_EQ(lost[1].target, "g:\\taken.txt");
  EXPECT_FALSE(lost[1].stopped);
  EXPECT_EQ(lost[1].reason, SystemText(EEXIST));
}

// A long run is stamped and named by several threads at once, each a stretch of it: every copy
// takes its name, data, permission bits and stamp, and a name taken meanwhile in any stretch
// makes that copy lost, the lost ones handed over in the order of the run.
TEST_F(CopyRunTest, ALongRunIsNamedWholeAndItsLostCopiesComeInOrder) {
  constexpr int kFiles = 1200;  // four threads' stretches of 300
  const std::vector<int> taken = {5, 299, 300, 700, 1199};
  tree.Dir("dst");
  if (!testsupport::MakesUnnamedFiles(tree.Native("dst"))) {
    GTEST_SKIP() << "new copies are named at once on this file system";
  }
  platform::RaiseOpenFileLimit();
  if (platform::OpenFileLimit() < platform::OpenFiles() + kFiles + 64) {
    GTEST_SKIP() << "the open-file limit " << platform::OpenFileLimit()
                 << " holds too few copies for one run of " << kFiles;
  }
  const mode_t modes[] = {0644, 0600, 0755, 0444};
  const auto name = [](int i) {
    return std::string(1, static_cast<char>('a' + i / 400)) + "/f" + std::to_string(i);
  };
  for (int i = 0; i < kFiles; ++i) {
    tree.File("src/" + name(i), "data " + std::to_string(i), 1'600'000'000 + i);
    ASSERT_EQ(chmod(tree.Native("src/" + name(i)).c_str(), modes[i % 4]), 0);
  }
  for (const char* dir : {"dst/a", "dst/b", "dst/c"}) tree.Dir(dir);
  platform::HandleBudget plenty(4 * kFiles + 64);  // one run holds them all
  platform::PathWalk walk(drives, &plenty);
  std::vector<platform::LostCopy> lost;
  {
    platform::CopyRun run(
        {}, [&](const platform::LostCopy& copy) { lost.push_back(copy); }, &plenty);
    for (int i = 0; i < kFiles; ++i) {
      std::string native = name(i);
      std::replace(native.begin(), native.end(), '/', '\\');
      std::string reason;
      ASSERT_TRUE(run.Copy(walk, "d:\\" + native, "g:\\" + native, &reason)) << reason;
    }
    ASSERT_EQ(tree.List("dst/a"), std::vector<std::string>{}) << "named before the sync";
    for (const int i : taken) tree.File("dst/" + name(i), "someone else's", 1'700'000'000);
    run.Flush();
    EXPECT_FALSE(run.PermissionsNotKept());
  }
  std::vector<std::size_t> lostNumbers;
  for (const platform::LostCopy& copy : lost) {
    lostNumbers.push_back(copy.number);
    EXPECT_EQ(copy.reason, SystemText(EEXIST)) << copy.target;
  }
  EXPECT_EQ(lostNumbers, std::vector<std::size_t>(taken.begin(), taken.end()));
  for (int i = 0; i < kFiles; ++i) {
    const std::string target = "dst/" + name(i);
    const struct stat info = LinkStat(tree.Native(target));
    if (std::find(taken.begin(), taken.end(), i) != taken.end()) {
      EXPECT_EQ(tree.Read(target), "someone else's");
      EXPECT_EQ(info.st_mtim.tv_sec, 1'700'000'000) << target;
      continue;
    }
    EXPECT_EQ(tree.Read(target), "data " + std::to_string(i));
    EXPECT_EQ(info.st_mode & 0777, modes[i % 4]) << target;
    EXPECT_EQ(info.st_mtim.tv_sec, 1'600'000'000 + i) << target;
  }
  EXPECT_EQ(tree.List("dst/a").size() + tree.List("dst/b").size() + tree.List("dst/c").size(),
            static_cast<std::size_t>(kFiles));
}

// What a copy cut short by a crash left (its temporary files, and links) goes the first time a
// run writes into that directory; nothing else does, however alike its name.
TEST_F(CopyRunTest, TheFirstCopyIntoADirectoryRemovesStrayTemporaryFiles) {
  tree.File("src/a.txt", "a");
  const std::vector<std::string> kept = {".trovasco32-0123456789ABCDEF.tmp",   // not our digits
                                         ".trovasco32-0123456789abcdef.tmp~",  // longer
                                         "trovasco32-0123456789abcdef.tmp",    // not hidden
                                         ".trovasco32-0123456789abcde.tmp",    // shorter
                                         "user.tmp"};
  for (const std::string& name : kept) tree.File("dst/" + name, "user data");
  tree.Dir("dst/.trovasco32-aaaaaaaaaaaaaaaa.tmp");  // a directory is never removed
  tree.File("dst/.trovasco32-0123456789abcdef.tmp", "left by a crash");
  tree.Symlink("dst/.trovasco32-fedcba9876543210.tmp", "a.txt");
  tree.File("dst/other/.trovasco32-0123456789abcdef.tmp", "in a directory not written to");
  {
    platform::CopyRun run;
    ASSERT_TRUE(run.Copy(*walkOwner, "d:\\a.txt", "g:\\a.txt"));
    tree.File("dst/.trovasco32-1111111111111111.tmp", "appeared after the first copy");
    ASSERT_TRUE(run.Copy(*walkOwner, "d:\\a.txt", "g:\\b.txt"));
  }

  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"a.txt", "b.txt", ".trovasco32-aaaaaaaaaaaaaaaa.tmp",
                                   ".trovasco32-1111111111111111.tmp", "other"});
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree.List("dst"), expected);
  EXPECT_EQ(tree.List("dst/other"), std::vector<std::string>{".trovasco32-0123456789abcdef.tmp"});
}

// The sync that should make a run durable fails on a disk whose writes fail (six copies, more
// than its store holds): each copy whose own data did not reach the disk is handed over as lost,
// in order, with the system's reason, and never takes its name (new files); the others take
// their sources' stamps.
TEST_F(CopyRunTest, CopiesWhoseSyncFailsAreLost) {
  MountedVolume disk(MountedVolume::Kind::DyingDisk);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  const platform::DriveTable withDisk = SourceAndDisk(disk);
  platform::PathWalk diskWalk(withDisk);
  std::string data(2 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 131 % 251 + 1);
  std::vector<platform::LostCopy> lost;
  constexpr std::time_t kSourceTime = 1'600'000'000;
  {
    platform::CopyRun run({}, [&](const platform::LostCopy& copy) { lost.push_back(copy); });
    for (int i = 0; i < 6; ++i) {
      const std::string name = "f" + std::to_string(i);
      tree.File("src/" + name, data, kSourceTime);
      ASSERT_TRUE(run.Copy(diskWalk, "d:\\" + name, "g:\\" + name)) << name;
    }
    run.Flush();
  }
  ASSERT_GE(lost.size(), 3u);  // the store holds less than three copies
  std::size_t next = 0;
  for (int i = 0; i < 6; ++i) {
    const std::string name = "f" + std::to_string(i);
    const bool isLost = next < lost.size() && lost[next].number == static_cast<std::size_t>(i);
    struct stat info {};
    const bool shows = lstat((disk.Path() + "/" + name).c_str(), &info) == 0;
    EXPECT_EQ(shows, !isLost) << name;
    if (!isLost) {
      EXPECT_EQ(info.st_mtim.tv_sec, kSourceTime) << name;
      continue;
    }
    const platform::LostCopy& copy = lost[next++];
    EXPECT_EQ(copy.source, "d:\\" + name);
    EXPECT_EQ(copy.target, "g:\\" + name);
    // The failing writes' own error, as the disk's driver passed it on, or for a copy whose own
    // data got through, that the file system then refused its name (it turned read-only).
    EXPECT_TRUE(copy.reason == ReasonOf(EIO) || copy.reason == ReasonOf(ENOSPC) ||
                copy.reason == ReasonOf(EROFS))
        << copy.reason;
  }
  EXPECT_EQ(next, lost.size()) << "lost copies out of order or handed over twice";
}

// Copies made on several threads at once into one directory that an earlier run left a
// temporary file in: the stray file goes before any copy is written beside it, and no copy made
// meanwhile is taken for one. A made copy is named whole at once, with the oldest stamp; the run
// counts the copies in the order they are added and stamps them once synced; one never added
// keeps the oldest stamp, so the next pass copies it again.
TEST_F(CopyRunTest, CopiesMadeOnSeveralThreadsAreCountedInTheOrderAdded) {
  constexpr int kCopies = 24;
  constexpr std::time_t kSourceTime = 1'600'000'000;
  for (int i = 0; i < kCopies; ++i) {
    tree.File("src/f" + std::to_string(i), "data " + std::to_string(i), kSourceTime);
    tree.File("dst/f" + std::to_string(i), "old", kSourceTime - 60);  // named by temporary files
  }
  tree.File("dst/.trovasco32-0123456789abcdef.tmp", "left by a crash");
  platform::HandleBudget budget;  // the made copies' handles, which outlive the run here
  std::vector<platform::MadeCopy> made(kCopies);
  {
    platform::CopyRun run({}, {}, &budget);
    std::vector<std::thread> threads;
    std::vector<platform::CopyRun::Making> outcomes(kCopies);
    for (int first = 0; first < 4; ++first) {
      threads.emplace_back([&, first] {
        platform::PathWalk walk(drives);
        for (int i = first; i < kCopies; i += 4) {
          std::string reason;
          const std::string name = "f" + std::to_string(i);
          outcomes[static_cast<std::size_t>(i)] = run.MakeCopy(
              walk, "d:\\" + name, "g:\\" + name, made[static_cast<std::size_t>(i)], reason);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < kCopies; ++i) {
      ASSERT_EQ(outcomes[static_cast<std::size_t>(i)], platform::CopyRun::Making::Made) << i;
      EXPECT_EQ(tree.Read("dst/f" + std::to_string(i)), "data " + std::to_string(i));
      EXPECT_EQ(LinkStat(tree.Native("dst/f" + std::to_string(i))).st_mtim.tv_sec, 0) << i;
    }
    for (int i = 0; i + 1 < kCopies; ++i) run.Add(std::move(made[static_cast<std::size_t>(i)]));
  }
  for (int i = 0; i < kCopies; ++i) {
    EXPECT_EQ(LinkStat(tree.Native("dst/f" + std::to_string(i))).st_mtim.tv_sec,
              i + 1 < kCopies ? kSourceTime : 0)
        << i;
  }
  std::vector<std::string> expected;
  for (int i = 0; i < kCopies; ++i) expected.push_back("f" + std::to_string(i));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(tree.List("dst"), expected);
}

// A copy made off the run's own thread with no handle of the budget free asks for room and waits
// for it, rather than fail or be left to another way of copying: the answer (here the run's own,
// with nothing waiting to sync, a handle counted over the budget) lets it go on, and the copy
// counts once added.
TEST_F(CopyRunTest, AMadeCopyWithoutAFreeHandleAsksForRoom) {
  tree.File("src/a.txt", "a", 1'600'000'000);
  tree.Dir("dst");
  platform::HandleBudget budget(1);
  const platform::HandleShare held = budget.TryTake();
  ASSERT_TRUE(held);
  platform::CopyRun run({}, {}, &budget);
  std::vector<platform::CopyRun::Room> asked;
  platform::MadeCopy made;
  std::string reason;
  std::thread elsewhere([&] {
    EXPECT_EQ(run.MakeCopy(*walkOwner, "d:\\a.txt", "g:\\a.txt", made, reason,
                           platform::CopyRun::TargetSeen::NotLooked,
                           [&](platform::CopyRun::Room lacking) {
                             asked.push_back(lacking);
                             return budget.Take();
                           }),
              platform::CopyRun::Making::Made)
        << reason;
  });
  elsewhere.join();
  EXPECT_EQ(asked, std::vector<platform::CopyRun::Room>{platform::CopyRun::Room::Handle});
  run.Add(std::move(made));
  run.Flush();
  EXPECT_EQ(tree.Read("dst/a.txt"), "a");
  EXPECT_EQ(LinkStat(tree.Native("dst/a.txt")).st_mtim.tv_sec, 1'600'000'000);
}

// Onto a disk served by a driver of this machine from a block device (exfat-fuse, ntfs-3g), the
// run reaches the disk without a sync per copy: once its run is flushed, the disk as its store
// holds it (nothing this machine still caches) has every copy whole, with its stamp and name,
// also the one that replaced an older target.
class CopyRunOntoDriverTest : public CopyRunTest,
                              public testing::WithParamInterface<MountedVolume::Kind> {};

TEST_P(CopyRunOntoDriverTest, AFlushedRunIsOnTheDiskNameAndStampIncluded) {
  MountedVolume disk(GetParam(), 64);
  if (!disk.Ready()) GTEST_SKIP() << disk.Why();
  const platform::DriveTable withDisk = SourceAndDisk(disk);
  platform::PathWalk diskWalk(withDisk);
  constexpr std::time_t kOldTime = 1'500'000'000;
  constexpr std::time_t kSourceTime = 1'600'000'000;
  std::vector<std::pair<std::string, std::string>> files;  // name below the roots, content
  for (int i = 0; i < 40; ++i) {
    files.emplace_back("new/f" + std::to_string(i) + ".txt",
                       std::string(1000 + i, static_cast<char>('a' + i % 26)));
  }
  std::string big(3 * 1024 * 1024, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251 + 1);
  files.emplace_back("big.bin", big);
  files.emplace_back("replaced.txt", "the new content");
  ASSERT_EQ(mkdir((disk.Path() + "/new").c_str(), 0755), 0);
  tree.File("src/replaced.txt", "the old one", kOldTime);
  {
    platform::CopyRun first;
    ASSERT_TRUE(first.Copy(diskWalk, "d:\\replaced.txt", "g:\\replaced.txt"));
  }
  for (const auto& [name, content] : files) tree.File("src/" + name, content, kSourceTime);
  std::vector<platform::LostCopy> lost;
  platform::CopyRun run({}, [&](const platform::LostCopy& copy) { lost.push_back(copy); });
  for (const auto& [name, content] : files) {
    std::string windowsName = name;
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    std::string reason;
    ASSERT_TRUE(run.Copy(diskWalk, "d:\\" + windowsName, "g:\\" + windowsName, &reason))
        << name << ": " << reason;
  }
  run.Flush();
  EXPECT_TRUE(lost.empty());

  const std::unique_ptr<MountedVolume> pulled = disk.Snapshot();
  if (!pulled->Ready()) GTEST_SKIP() << pulled->Why();
  EXPECT_TRUE(pulled->Consistent());
  for (const auto& [name, content] : files) {
    const std::string path = pulled->Path() + "/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), content) << name;
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_mtim.tv_sec, kSourceTime) << name;
  }
  // No temporary file of a copy is left beside the copies.
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) expected.push_back("f" + std::to_string(i) + ".txt");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(pulled->Path() + "/new")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(expected.begin(), expected.end());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Drivers, CopyRunOntoDriverTest,
                         testing::Values(MountedVolume::Kind::ExFat, MountedVolume::Kind::Ntfs),
                         [](const auto& instance) {
                           return instance.param == MountedVolume::Kind::ExFat ? "ExFat" : "Ntfs";
                         });

}  // namespace
