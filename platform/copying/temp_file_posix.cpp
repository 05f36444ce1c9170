#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "platform/copying/temp_file.h"
#include "platform/copying/temp_name.h"

namespace platform {
namespace {

// Makes the entry `create` puts under a fresh unique name, trying new names while one is taken.
template <typename Create>
bool CreateUniquelyNamed(std::string& name, Create create) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::uint64_t random = 0;
    if (getrandom(&random, sizeof random, 0) != sizeof random) return false;
    const std::string candidate = TempName(random);
    if (create(candidate.c_str())) {
      name = candidate;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

}  // namespace

UniqueFd CreateTempFile(int dirFd, mode_t mode, std::string& name) {
  UniqueFd file;
  CreateUniquelyNamed(name, [&](const char* candidate) {
    file.Reset(openat(dirFd, candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    return file.Valid();
  });
  return file;
}

bool CreateTempLink(int dirFd, const std::string& text, std::string& name) {
  return CreateUniquelyNamed(
      name, [&](const char* candidate) { return symlinkat(text.c_str(), dirFd, candidate) == 0; });
}

bool NameTempEntry(int dirFd, const std::string& tempName, const char* name, bool replacing,
                   std::atomic<bool>* noReplaceMissing) {
  const char* temp = tempName.c_str();
  if (replacing) return renameat(dirFd, temp, dirFd, name) == 0;
  return RenameNoReplace(dirFd, temp, dirFd, name, noReplaceMissing);
}

bool RenameNoReplace(int fromDir, const char* from, int toDir, const char* to,
                     std::atomic<bool>* noReplaceMissing) {
  if (!noReplaceMissing || !*noReplaceMissing) {
    if (renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL) return false;  // EINVAL: the file system has no such step
    if (noReplaceMissing) *noReplaceMissing = true;
  }
  struct stat info {};
  if (fstatat(toDir, to, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return errno == ENOENT && renameat(fromDir, from, toDir, to) == 0;
}

void RemoveStrayTempFiles(int dirFd) {
  const int listing = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  // Without AT_REMOVEDIR a directory that happens to bear such a name stays.
  while (const dirent* entry = readdir(dir)) {
    if (IsTempName(entry->d_name)) unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

UniqueFd CreateUnnamedFile(int dirFd, mode_t mode) {
  return UniqueFd(openat(dirFd, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
}

bool NameUnnamedFile(int fd, int dirFd, const char* name) {
  // The descriptor itself, where the system lets this process link it (one step, no lookup);
  // else through the process's own view of its descriptors, which any user may link from.
  if (linkat(fd, "", dirFd, name, AT_EMPTY_PATH) == 0) return true;
  if (errno != ENOENT && errno != EPERM) return false;
  char ownView[40];
  std::snprintf(ownView, sizeof ownView, "/proc/self/fd/%d", fd);
  return linkat(AT_FDCWD, ownView, dirFd, name, AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace platform
