// The lock of a target drive: one holder per drive root, released when its holder goes.
// POSIX only (flock and permission bits).
#include "platform/runs/target_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "support/temp_tree.h"

namespace {

using platform::TargetLock;

std::unique_ptr<TargetLock> Take(const std::string& root) {
  std::string failure;
  auto lock = TargetLock::TryTake(root, failure);
  EXPECT_EQ(lock == nullptr, !failure.empty()) << failure;
  return lock;
}

TEST(TargetLock, OneHolderPerDriveRootUntilItGoes) {
  testsupport::TempTree tree;
  setenv("XDG_RUNTIME_DIR", tree.Root().c_str(), 1);
  auto first = Take("/media/backup");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Take("/media/backup"), nullptr);
  // Roots that a careless escaping would give one name keep locks of their own.
  EXPECT_NE(Take("/media/backup/x"), nullptr);
  EXPECT_NE(Take("/media-backup"), nullptr);
  EXPECT_NE(Take("/media_backup"), nullptr);
  first.reset();
  EXPECT_NE(Take("/media/backup"), nullptr);
  unsetenv("XDG_RUNTIME_DIR");
}

TEST(TargetLock, WithoutARuntimeDirectoryTheLocksGoToADirectoryOfTheUsersOwn) {
  testsupport::TempTree tree;
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", tree.Root().c_str(), 1);
  const std::string directory = TargetLock::Directory();
  EXPECT_EQ(directory.rfind(tree.Root() + "/trovasco32-", 0), 0u) << directory;
  auto lock = Take("/media/backup");
  EXPECT_NE(lock, nullptr);
  struct stat status {};
  ASSERT_EQ(stat(directory.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);

  // One that others may enter is not used.
  lock.reset();
  chmod(directory.c_str(), 0777);
  EXPECT_EQ(Take("/media/backup"), nullptr);
  unsetenv("TMPDIR");
}

}  // namespace
