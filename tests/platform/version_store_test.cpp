// Versions on a real tree: a replaced target and a removed file go into the run folder whole,
// with their time stamps; a crash at any moment of the replacement leaves the old file at its
// place or in the versions folder; the purge goes by the folders' names.
#include "platform/versions/version_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/copying/copy_run.h"
#include "platform/removing/file_removal.h"
#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "support/temp_tree.h"

namespace {

constexpr char kRun[] = "2026-12-16 030000";
constexpr char kRunFolder[] = "dst/Trovasco32-versioni/2026-12-16 030000";
constexpr std::time_t kOldTime = 1'500'000'000;
constexpr std::time_t kNewTime = 1'600'000'000;

class VersionStoreTest : public testing::Test {
 protected:
  VersionStoreTest() {
    tree.File("src/usr/a.txt", "new", kNewTime);
    tree.File("dst/usr/a.txt", "old", kOldTime);
  }

  // Replaces g:\usr\a.txt by its source in a run of its own, keeping the old one in store.
  bool Replace(platform::VersionStore& store, std::string* reason = nullptr) {
    platform::PathWalk walk(drives);
    platform::CopyRun run({}, {}, nullptr, &store);
    return run.Copy(walk, "d:\\usr\\a.txt", "g:\\usr\\a.txt", reason);
  }

  bool Holds(const std::string& relative, const std::string& content) const {
    return tree.Exists(relative) && tree.Read(relative) == content;
  }

  std::time_t Mtime(const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(lstat(tree.Native(relative).c_str(), &info), 0) << relative;
    return info.st_mtime;
  }

  testsupport::TempTree tree;
  platform::DriveTable drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
};

TEST_F(VersionStoreTest, AReplacedTargetGoesIntoTheRunFolderWithItsStamp) {
  platform::VersionStore store(drives, kRun);
  ASSERT_TRUE(Replace(store));
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "new");
  EXPECT_EQ(Mtime("dst/usr/a.txt"), kNewTime);
  EXPECT_EQ(tree.Read(std::string(kRunFolder) + "/usr/a.txt"), "old");
  EXPECT_EQ(Mtime(std::string(kRunFolder) + "/usr/a.txt"), kOldTime);
  EXPECT_EQ(tree.List("dst/usr"), std::vector<std::string>{"a.txt"});  // no temporary file left
  EXPECT_EQ(store.Moved(), 1);
  // A new target replaces nothing and keeps no version.
  tree.File("src/usr/b.txt", "b", kNewTime);
  platform::PathWalk walk(drives);
  platform::CopyRun run({}, {}, nullptr, &store);
  ASSERT_TRUE(run.Copy(walk, "d:\\usr\\b.txt", "g:\\usr\\b.txt"));
  EXPECT_EQ(store.Moved(), 1);
}

TEST_F(VersionStoreTest, ATargetWhoseVersionCannotBeKeptIsNotReplaced) {
  // The versions folder is a link: it is never followed, so nothing can be put there.
  tree.Dir("elsewhere");
  tree.Symlink("dst/Trovasco32-versioni", tree.Native("elsewhere"));
  platform::VersionStore store(drives, kRun);
  std::string reason;
  EXPECT_FALSE(Replace(store, &reason));
  EXPECT_NE(reason.find("Versione non salvata in Trovasco32-versioni"), std::string::npos)
      << reason;
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "old");
  EXPECT_EQ(Mtime("dst/usr/a.txt"), kOldTime);
  EXPECT_EQ(tree.List("dst/usr"), std::vector<std::string>{"a.txt"});
  EXPECT_TRUE(tree.List("elsewhere").empty());
  EXPECT_EQ(store.Moved(), 0);
}

TEST_F(VersionStoreTest, ARemovedFileGoesIntoTheRunFolderUnlessItMayNotBeDeleted) {
  tree.File("dst/usr/ro.txt", "read-only", kOldTime);
  tree.SetReadOnly("dst/usr/ro.txt");
  tree.File("dst/usr/twice.txt", "second", kOldTime);
  tree.File(std::string(kRunFolder) + "/usr/twice.txt", "first", kOldTime);
  platform::VersionStore store(drives, kRun);
  platform::PathWalk walk(drives);
  std::string reason;
  ASSERT_TRUE(platform::MoveToVersions(walk, "g:\\usr\\a.txt", store, reason)) << reason;
  EXPECT_FALSE(tree.Exists("dst/usr/a.txt"));
  EXPECT_EQ(tree.Read(std::string(kRunFolder) + "/usr/a.txt"), "old");
  EXPECT_EQ(Mtime(std::string(kRunFolder) + "/usr/a.txt"), kOldTime);
  // A read-only file refuses, as it refuses a deletion; a version already there is never replaced.
  EXPECT_FALSE(platform::MoveToVersions(walk, "g:\\usr\\ro.txt", store, reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_FALSE(platform::MoveToVersions(walk, "g:\\usr\\twice.txt", store, reason));
  EXPECT_EQ(tree.Read("dst/usr/twice.txt"), "second");
  EXPECT_EQ(tree.Read(std::string(kRunFolder) + "/usr/twice.txt"), "first");
  EXPECT_FALSE(platform::MoveToVersions(walk, "g:\\usr\\missing.txt", store, reason));
  EXPECT_EQ(store.Moved(), 1);
}

TEST_F(VersionStoreTest, ASecondRunInTheSameSecondTakesTheNextFreeName) {
  const std::time_t started = kNewTime;
  const std::string first = platform::RunFolderName(started);
  EXPECT_EQ(platform::FreeRunFolder(drives, 'g', started), first);
  tree.Dir("dst/Trovasco32-versioni/" + first);
  EXPECT_EQ(platform::FreeRunFolder(drives, 'g', started), first + "-2");
  tree.Dir("dst/Trovasco32-versioni/" + first + "-2");
  EXPECT_EQ(platform::FreeRunFolder(drives, 'g', started), first + "-3");
}

TEST_F(VersionStoreTest, ThePurgeRemovesOnlyRunFoldersOlderThanItsDaysByTheirNames) {
  const std::time_t now = kNewTime;
  constexpr std::time_t kDay = 24 * 60 * 60;
  const std::string old = platform::RunFolderName(now - 8 * kDay);
  const std::string recent = platform::RunFolderName(now - 6 * kDay);
  const std::string versions = "dst/Trovasco32-versioni/";
  tree.File(versions + old + "/usr/deep/a.txt", "a");
  tree.File(versions + old + "/usr/ro.txt", "ro");
  tree.SetReadOnly(versions + old + "/usr/ro.txt");
  tree.Dir("outside");
  tree.File("outside/kept.txt", "kept");
  tree.Symlink(versions + old + "/usr/link", tree.Native("outside"));
  tree.File(versions + old + "-2/b.txt", "b");
  tree.File(versions + recent + "/c.txt", "c");
  tree.SetMtime(versions + recent, now - 100 * kDay);  // the name counts, never the time stamp
  tree.File(versions + old + " copia/d.txt", "d");     // another name: left alone
  tree.File(versions + "note/e.txt", "e");
  tree.File(versions + platform::RunFolderName(now - 9 * kDay), "a file of that name");

  const platform::PurgeOutcome purge = platform::PurgeVersions(drives, 'g', 7, now);
  EXPECT_EQ(purge.removed, 2);
  EXPECT_TRUE(purge.left.empty());
  EXPECT_FALSE(purge.stopped);
  EXPECT_EQ(tree.List("dst/Trovasco32-versioni"),
            (std::vector<std::string>{platform::RunFolderName(now - 9 * kDay), old + " copia",
                                      recent, "note"}));
  EXPECT_EQ(tree.Read("outside/kept.txt"), "kept");  // the link went, not what it leads to
  EXPECT_EQ(platform::PurgeVersions(drives, 'g', 0, now + 1000 * kDay).removed, 0);  // versions off
  EXPECT_EQ(tree.List("dst/Trovasco32-versioni").size(), 4u);
}

#if defined(__x86_64__)
// The child replaces g:\usr\a.txt with versions on and is killed at the start of its rename
// number killAt (counting every rename call), as a crash at that moment would stop it. Returns
// how many renames the child began.
int ReplaceKilledAtRename(const platform::DriveTable& drives, int killAt) {
  const pid_t child = fork();
  if (child == 0) {
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    {
      platform::VersionStore store(drives, kRun);
      platform::PathWalk walk(drives);
      platform::CopyRun run({}, {}, nullptr, &store);
      run.Copy(walk, "d:\\usr\\a.txt", "g:\\usr\\a.txt");
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int renames = 0;
  bool entering = true;
  for (;;) {
    ptrace(PTRACE_SYSCALL, child, nullptr, nullptr);
    if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (!WIFSTOPPED(status) || WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    if (entering) {
      user_regs_struct registers{};
      ptrace(PTRACE_GETREGS, child, nullptr, &registers);
      const auto call = static_cast<long>(registers.orig_rax);
      if ((call == SYS_rename || call == SYS_renameat || call == SYS_renameat2) &&
          ++renames == killAt) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        break;
      }
    }
    entering = !entering;
  }
  return renames;
}

TEST_F(VersionStoreTest, ACrashAtAnyMomentOfAReplacementLeavesTheOldFileSomewhere) {
  const int renames = ReplaceKilledAtRename(drives, 0);
  if (renames == 0) GTEST_SKIP() << "this system does not let a test trace its child";
  ASSERT_EQ(tree.Read("dst/usr/a.txt"), "new");
  for (int killAt = 1; killAt <= renames; ++killAt) {
    SCOPED_TRACE(killAt);
    tree.File("dst/usr/a.txt", "old", kOldTime);
    std::filesystem::remove_all(tree.Native("dst/Trovasco32-versioni"));
    ReplaceKilledAtRename(drives, killAt);
    const bool atItsPlace = Holds("dst/usr/a.txt", "old");
    const bool kept = Holds(std::string(kRunFolder) + "/usr/a.txt", "old");
    EXPECT_TRUE(atItsPlace || kept);
    // The next pass completes the mirror, and the old file is still kept.
    platform::VersionStore next(drives, "2026-12-17 030000");
    ASSERT_TRUE(Replace(next));
    EXPECT_EQ(tree.Read("dst/usr/a.txt"), "new");
    EXPECT_EQ(tree.List("dst/usr"), std::vector<std::string>{"a.txt"});
    EXPECT_TRUE(kept || Holds("dst/Trovasco32-versioni/2026-12-17 030000/usr/a.txt", "old"));
  }
}
#endif

}  // namespace
