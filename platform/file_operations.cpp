#include "platform/file_operations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>

#include "platform/open_file_limit.h"
#include "platform/path_walk_level.h"
#include "platform/temp_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace platform {
namespace {

// A file path never ends in a backslash; "g:\usr\a\" names no file.
bool NamesFile(std::string_view path) { return !path.empty() && path.back() != '\\'; }

bool IsReadOnly(const struct stat& info) { return (info.st_mode & S_IWUSR) == 0; }

bool CopyByReadWrite(int from, int to) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, std::string_view(buffer, static_cast<std::size_t>(got)))) return false;
  }
}

// The kernel copies without a trip through user space where it can (and clones on file systems
// that share blocks); where it cannot, plain reads and writes finish the job from where it
// stopped. A file that lies about its size (some kernel files, which the kernel copies nothing
// of) is read to its real end too; once the kernel has copied data, its end is the file's end.
bool CopyData(int from, int to) {
  bool kernelCopied = false;
  for (;;) {
    const ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (copied > 0) {
      kernelCopied = true;
      continue;
    }
    if (copied == 0 && kernelCopied) return true;
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0 && errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
      return false;
    }
    return CopyByReadWrite(from, to);
  }
}

// Everything of a copy up to its name: the data in a file beside the target that has not its
// name yet, the source's permission bits, the oldest time stamp there is, then the name.
// The stamp says "out of date" until the data is known to be on the disk, so that a copy a
// crash emptied is copied again by the next pass. Returns the copy's open file and the source's
// last-write time, or nothing when the copy failed (the old target then stays as it was).
std::optional<PendingCopy> CopyUnstamped(PathWalk& walk, std::string_view source,
                                         std::string_view target) {
  if (!NamesFile(source) || !NamesFile(target)) return std::nullopt;
  // The source is opened before the walk moves on to the target: both may lie on one drive.
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* sourceDir = walk.Parent(source, name, why);
  if (!sourceDir) return std::nullopt;
  // No link is followed and a FIFO or device opens without waiting; only a plain file is copied.
  UniqueFd in(
      openat(sourceDir->fd.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat sourceInfo {};
  if (!in.Valid() || fstat(in.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
    return std::nullopt;
  }

  const PathWalk::Level* targetDir = walk.Parent(target, name, why);
  if (!targetDir) return std::nullopt;
  const int dir = targetDir->fd.Get();
  struct stat targetInfo {};
  const bool replacing = fstatat(dir, name.c_str(), &targetInfo, AT_SYMLINK_NOFOLLOW) == 0;
  if (replacing && (S_ISDIR(targetInfo.st_mode) || IsReadOnly(targetInfo))) return std::nullopt;
  if (!replacing && errno != ENOENT) return std::nullopt;

  // A new target is written into a file without a name, named by a link once complete (a link
  // never replaces a file that appeared meanwhile: the copy then fails); it costs the directory
  // one entry instead of a temporary name, a rename and a removal. An existing target, or a file
  // system without such files, gets a temporary name that is renamed over the target.
  constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;
  UniqueFd out = replacing ? UniqueFd() : CreateUnnamedFile(dir, kOwnerOnly);
  const bool unnamed = out.Valid();
  std::string tempName;
  if (!unnamed) out = CreateTempFile(dir, kOwnerOnly, tempName);
  if (!out.Valid()) return std::nullopt;
  const timespec oldest[2] = {{0, UTIME_OMIT}, {0, 0}};
  const bool written = CopyData(in.Get(), out.Get()) &&
                       fchmod(out.Get(), sourceInfo.st_mode & 0777) == 0 &&
                       futimens(out.Get(), oldest) == 0;
  if (unnamed) {
    if (!written || !NameUnnamedFile(out.Get(), dir, name.c_str())) return std::nullopt;
  } else if (!written || renameat(dir, tempName.c_str(), dir, name.c_str()) != 0) {
    unlinkat(dir, tempName.c_str(), 0);
    return std::nullopt;
  }
  return PendingCopy{std::move(out), sourceInfo.st_mtim};
}

}  // namespace

CopyRun::CopyRun() : mostWaiting_(std::clamp<std::size_t>(OpenFileLimit() / 4, 16, 1024)) {}

CopyRun::~CopyRun() { Flush(); }

bool CopyRun::Copy(PathWalk& walk, std::string_view source, std::string_view target) {
  std::optional<PendingCopy> copy = CopyUnstamped(walk, source, target);
  if (!copy) return false;
  waiting_.push_back(std::move(*copy));
  // Each waiting copy holds its file open, to stamp exactly the file it wrote.
  if (waiting_.size() >= mostWaiting_) Flush();
  return true;
}

void CopyRun::Flush() {
  if (waiting_.empty()) return;
  // One sync per file system written to, for all the copies at once, then the stamps. A sync
  // that fails leaves the copies with their old stamp: the next pass copies them again.
  std::vector<dev_t> synced;
  bool onDisk = true;
  for (const PendingCopy& copy : waiting_) {
    struct stat info {};
    if (fstat(copy.file.Get(), &info) != 0) {
      onDisk = false;
      continue;
    }
    if (std::find(synced.begin(), synced.end(), info.st_dev) != synced.end()) continue;
    synced.push_back(info.st_dev);
    if (syncfs(copy.file.Get()) != 0) onDisk = false;
  }
  for (PendingCopy& copy : waiting_) {
    const timespec times[2] = {{0, UTIME_OMIT}, copy.sourceTime};
    if (onDisk) futimens(copy.file.Get(), times);
    copy.file.Close();
  }
  waiting_.clear();
}

bool DeleteFileAt(PathWalk& walk, std::string_view path) {
  if (!NamesFile(path)) return false;
  std::string name;
  Presence why = Presence::Unknown;
  const PathWalk::Level* parent = walk.Parent(path, name, why);
  if (!parent) return false;
  struct stat info {};
  // A link is removed as a link: its own mode, never its target's, decides.
  if (fstatat(parent->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
      S_ISDIR(info.st_mode) || (!S_ISLNK(info.st_mode) && IsReadOnly(info))) {
    return false;
  }
  return unlinkat(parent->fd.Get(), name.c_str(), 0) == 0;
}

}  // namespace platform
