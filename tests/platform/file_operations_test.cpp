#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "platform/copying/copy_run.h"
#include "platform/copying/temp_file.h"
#include "platform/removing/file_removal.h"
#include "platform/system/open_file_limit.h"
#include "support/temp_tree.h"
#include "support/unnamed_files.h"

namespace {

// One copy as a pass makes it, in a run of its own that ends (and so syncs) at once.
bool CopyInARunOfItsOwn(const platform::DriveTable& drives, std::string_view source,
                        std::string_view target, std::string* reason = nullptr) {
  platform::PathWalk walk(drives);
  platform::CopyRun run;
  return run.Copy(walk, source, target, reason);
}

std::string SystemText(int error) { return std::system_category().message(error); }

class FileOperationsTest : public testing::Test {
 protected:
  struct stat Stat(const std::string& relative) {
    struct stat info {};
    EXPECT_EQ(lstat(tree.Native(relative).c_str(), &info), 0) << relative;
    return info;
  }

  testsupport::TempTree tree;
  platform::DriveTable drives = tree.Drives({{'d', "src"}, {'g', "dst"}});
  platform::PathWalk walk{drives};
};

TEST_F(FileOperationsTest, CopyCreatesTargetWithTimeAndPermissions) {
  tree.File("src/usr/a.txt", "contents", 1'600'000'000);
  chmod(tree.Native("src/usr/a.txt").c_str(), 0640);
  tree.Dir("dst/usr");
  ASSERT_TRUE(CopyInARunOfItsOwn(drives, "d:\\usr\\a.txt", "g:\\usr\\a.txt"));
  EXPECT_EQ(tree.Read("dst/usr/a.txt"), "contents");
  const struct stat source = Stat("src/usr/a.txt"), target = Stat("dst/usr/a.txt");
  EXPECT_EQ(target.st_mode & 07777, 0640u);
  EXPECT_EQ(target.st_mtim.tv_sec, source.st_mtim.tv_sec);
  EXPECT_EQ(target.st_mtim.tv_nsec, source.st_mtim.tv_nsec);
  EXPECT_EQ(tree.List("dst/usr"), std::vector<std::string>{"a.txt"});  // no temporary file
}

// Until a run's copies are known to be on the disk a new file has no name and a replaced one
// carries the oldest stamp, so a copy that a crash emptied is missing or out of date; once flushed
// they carry their sources' stamps.
TEST_F(FileOperationsTest, ARunsCopiesTakeTheirStampsOnlyWhenFlushed) {
  tree.File("src/a.txt", "aaa", 1'600'000'000);
  tree.File("src/b.txt", "bbb", 1'600'000'002);
  tree.File("dst/b.txt", "old", 1'500'000'000);
  {
    platform::CopyRun run;
    ASSERT_TRUE(run.Copy(walk, "d:\\a.txt", "g:\\a.txt"));
    ASSERT_TRUE(run.Copy(walk, "d:\\b.txt", "g:\\b.txt"));
    EXPECT_FALSE(run.Copy(walk, "d:\\missing.txt", "g:\\missing.txt"));
    // A new file shows only once synced (where the file system makes files without a name);
    // a replaced one is named at once, as out of date.
    if (testsupport::MakesUnnamedFiles(tree.Native("dst"))) {
      EXPECT_FALSE(tree.Exists("dst/a.txt"));
    } else {
      EXPECT_EQ(Stat("dst/a.txt").st_mtim.tv_sec, 0);
    }
    EXPECT_EQ(tree.Read("dst/b.txt"), "bbb");
    EXPECT_EQ(Stat("dst/b.txt").st_mtim.tv_sec, 0);
    run.Flush();
    EXPECT_EQ(tree.Read("dst/a.txt"), "aaa");
    EXPECT_EQ(Stat("dst/a.txt").st_mtim.tv_sec, 1'600'000'000);
    EXPECT_EQ(Stat("dst/b.txt").st_mtim.tv_sec, 1'600'000'002);
    ASSERT_TRUE(run.Copy(walk, "d:\\a.txt", "g:\\c.txt"));
  }  // the run's end flushes what still waits
  EXPECT_EQ(Stat("dst/c.txt").st_mtim.tv_sec, 1'600'000'000);
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
}

// A run holds its waiting copies open: under a low open-file limit it must flush early enough
// that no copy fails for want of a descriptor, and the early copies then carry their stamps.
TEST_F(FileOperationsTest, ARunStaysWithinTheOpenFileLimit) {
  constexpr int kFiles = 200;
  for (int i = 0; i < kFiles; ++i) tree.File("src/f" + std::to_string(i), "x", 1'600'000'000);
  tree.Dir("dst");
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit low = saved;
  low.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  int copied = 0;
  {
    platform::CopyRun run;
    for (int i = 0; i < kFiles; ++i) {
      const std::string number = std::to_string(i);
      copied += run.Copy(walk, "d:\\f" + number, "g:\\f" + number);
    }
    EXPECT_EQ(Stat("dst/f0").st_mtim.tv_sec, 1'600'000'000);  // flushed before the run's end
  }
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(copied, kFiles);
  EXPECT_EQ(Stat("dst/f" + std::to_string(kFiles - 1)).st_mtim.tv_sec, 1'600'000'000);
}

TEST(OpenFileLimitTest, RaisingNeverLowersTheLimit) {
  const std::size_t before = platform::OpenFileLimit();
  platform::RaiseOpenFileLimit();
  EXPECT_GE(platform::OpenFileLimit(), std::min(before, platform::kWantedOpenFiles));
  EXPECT_GE(platform::OpenFileLimit(), before);
}

TEST_F(FileOperationsTest, CopyReplacesByRenameAndCopiesLargeFiles) {
  std::string big(3 * 1024 * 1024 + 17, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  tree.File("src/big.bin", big);
  tree.File("dst/big.bin", "old");
  const ino_t oldInode = Stat("dst/big.bin").st_ino;
  ASSERT_TRUE(CopyInARunOfItsOwn(drives, "d:\\big.bin", "g:\\big.bin"));
  EXPECT_EQ(tree.Read("dst/big.bin"), big);
  EXPECT_NE(Stat("dst/big.bin").st_ino, oldInode);  // a new file, never written in place
  EXPECT_EQ(tree.List("dst"), std::vector<std::string>{"big.bin"});
}

// Some kernel files report no size and let the kernel copy nothing of them: such a file is still
// copied to its real end.
TEST_F(FileOperationsTest, CopyOfAFileThatReportsNoSizeReadsToItsEnd) {
  struct stat info {};
  if (stat("/proc/self/mountinfo", &info) != 0 || info.st_size != 0) {
    GTEST_SKIP() << "no kernel file without a size here";
  }
  tree.Dir("dst");
  std::vector<platform::Drive> roots(2);
  roots[0].letter = 'g';
  roots[0].root = tree.Native("dst");
  roots[1].letter = 'p';
  roots[1].root = "/proc/self";
  const platform::DriveTable withKernelFiles(std::move(roots));
  ASSERT_TRUE(CopyInARunOfItsOwn(withKernelFiles, "p:\\mountinfo", "g:\\mountinfo"));
  EXPECT_NE(tree.Read("dst/mountinfo").find(" / "), std::string::npos);
}

// A copy that fails part way, as on a full disk, leaves the old target as it was, and where
// there was none, nothing at all.
TEST_F(FileOperationsTest, CopyFailingHalfwayLeavesNoHalfWrittenTarget) {
  tree.File("src/big.bin", std::string(256 * 1024, 'n'));
  const std::string old(1000, 'o');
  tree.File("dst/big.bin", old, 1'500'000'000);
  tree.Dir("dst/new");
  const auto copyUnderSizeLimit = [this](const std::string& target) {
    const pid_t child = fork();
    if (child == 0) {
      // The file-size limit stops the write part way through, as a full disk would.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{64 * 1024, 64 * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(CopyInARunOfItsOwn(drives, "d:\\big.bin", target) ? 1 : 0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
  };
  EXPECT_TRUE(copyUnderSizeLimit("g:\\big.bin")) << "the copy over a target reported success";
  EXPECT_EQ(tree.Read("dst/big.bin"), old);
  EXPECT_EQ(Stat("dst/big.bin").st_mtim.tv_sec, 1'500'000'000);
  EXPECT_TRUE(copyUnderSizeLimit("g:\\new\\big.bin")) << "the new copy reported success";
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"big.bin", "new"}));
  EXPECT_TRUE(tree.List("dst/new").empty());
}

// A new target gets its name only when complete, and never takes the name of a file that
// appeared meanwhile.
TEST_F(FileOperationsTest, UnnamedFileGetsItsNameOnlyIfTheNameIsFree) {
  tree.Dir("dst");
  tree.File("dst/taken.txt", "theirs");
  platform::UniqueFd dir(open(tree.Native("dst").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(dir.Valid());
  platform::UniqueFd file = platform::CreateUnnamedFile(dir.Get(), 0600);
  ASSERT_TRUE(file.Valid()) << "this file system has no unnamed files";
  ASSERT_EQ(write(file.Get(), "ours", 4), 4);
  EXPECT_EQ(tree.List("dst"), std::vector<std::string>{"taken.txt"});

  EXPECT_FALSE(platform::NameUnnamedFile(file.Get(), dir.Get(), "taken.txt"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(tree.Read("dst/taken.txt"), "theirs");
  EXPECT_TRUE(platform::NameUnnamedFile(file.Get(), dir.Get(), "mine.txt"));
  EXPECT_EQ(tree.Read("dst/mine.txt"), "ours");
}

TEST_F(FileOperationsTest, CopyRefusals) {
  tree.File("src/a.txt", "new");
  tree.Fifo("src/pipe");
  tree.Symlink("src/link", "a.txt");
  tree.Dir("src/dir");
  tree.File("dst/locked.txt", "keep");
  tree.SetReadOnly("dst/locked.txt");
  tree.Dir("dst/real");
  tree.Symlink("dst/linked", "real");
  tree.Dir("dst/isdir");
  struct Case {
    std::string source, target;
  };
  for (const Case& c :
       std::vector<Case>{{"d:\\pipe", "g:\\pipe"},             // a FIFO fails at once, never blocks
                         {"d:\\dir", "g:\\dir"},               // a directory is no file
                         {"d:\\missing", "g:\\missing"},       // nothing to copy
                         {"d:\\a.txt", "g:\\locked.txt"},      // a read-only target refuses
                         {"d:\\a.txt", "g:\\linked\\a.txt"},   // a linked level is never followed
                         {"d:\\a.txt", "g:\\isdir"},           // a directory is never replaced
                         {"d:\\a.txt", "g:\\nodir\\a.txt"},    // no directory to put it in
                         {"d:\\a.txt", "g:\\a.txt\\"},         // no file name
                         {"d:\\a.txt", "x:\\a.txt"},           // no such drive
                         {"d:\\a.txt", "g:\\..\\src\\b.txt"},  // never outside the drive
                         {"d:\\a.txt", "g:\\" + std::string(300, 'x')}}) {
    std::string reason;
    EXPECT_FALSE(CopyInARunOfItsOwn(drives, c.source, c.target, &reason))
        << c.source << " " << c.target;
    EXPECT_FALSE(reason.empty()) << c.source << " " << c.target;
  }
  std::string reason;
  EXPECT_FALSE(CopyInARunOfItsOwn(drives, "d:\\missing", "g:\\missing", &reason));
  EXPECT_EQ(reason, SystemText(ENOENT));  // the system's own words
  EXPECT_EQ(tree.Read("dst/locked.txt"), "keep");
  EXPECT_TRUE(tree.List("dst/real").empty());
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"isdir", "linked", "locked.txt", "real"}));
  EXPECT_EQ(tree.List("src"), (std::vector<std::string>{"a.txt", "dir", "link", "pipe"}));
}

TEST_F(FileOperationsTest, CopyOverALinkReplacesTheLinkNotItsTarget) {
  tree.File("src/a.txt", "new");
  tree.File("dst/other.txt", "other");
  tree.Symlink("dst/a.txt", "other.txt");
  ASSERT_TRUE(CopyInARunOfItsOwn(drives, "d:\\a.txt", "g:\\a.txt"));
  EXPECT_FALSE(S_ISLNK(Stat("dst/a.txt").st_mode));
  EXPECT_EQ(tree.Read("dst/a.txt"), "new");
  EXPECT_EQ(tree.Read("dst/other.txt"), "other");
}

TEST_F(FileOperationsTest, CopyIntoALinkedDriveRoot) {
  tree.Symlink("rootlink", "dst");
  tree.File("src/a.txt", "x");
  const platform::DriveTable linked = tree.Drives({{'d', "src"}, {'g', "rootlink"}});
  EXPECT_TRUE(CopyInARunOfItsOwn(linked, "d:\\a.txt", "g:\\a.txt"));
  EXPECT_EQ(tree.Read("dst/a.txt"), "x");
}

TEST_F(FileOperationsTest, DeleteFile) {
  tree.File("dst/a.txt");
  tree.File("dst/locked.txt");
  tree.SetReadOnly("dst/locked.txt");
  tree.Dir("dst/dir");
  tree.File("dst/real/kept.txt", "kept");
  tree.Symlink("dst/linked", "real");
  tree.Symlink("dst/filelink", "real/kept.txt");
  tree.Symlink("dst/dangling", "nowhere");
  // Each deletion in this order, with the reason of a refusal ("" when deleted).
  const std::pair<const char*, std::string> cases[] = {
      {"g:\\a.txt", ""},
      {"g:\\a.txt", std::make_error_code(std::errc::no_such_file_or_directory).message()},
      {"g:\\locked.txt", "La destinazione è di sola lettura"},
      {"g:\\dir", "La destinazione è una cartella"},
      {"g:\\dir\\", "Percorso di destinazione non valido"},
      {"g:\\linked\\kept.txt",
       "Percorso di destinazione non raggiungibile senza seguire un collegamento"},
      {"g:\\filelink", ""},  // the link goes, its target stays
      {"g:\\dangling", ""},
  };
  for (const auto& [path, refusal] : cases) {
    std::string reason;
    EXPECT_EQ(DeleteFileAt(walk, path, reason), refusal.empty()) << path;
    EXPECT_EQ(reason, refusal) << path;
  }
  EXPECT_EQ(tree.Read("dst/real/kept.txt"), "kept");
  EXPECT_EQ(tree.List("dst"), (std::vector<std::string>{"dir", "linked", "locked.txt", "real"}));
}

}  // namespace
