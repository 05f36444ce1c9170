#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/system/handle_budget.h"
#include "platform/system/open_file_limit.h"
#include "platform/system/unique_fd.h"
#include "platform/versions/run_folder_end_p.h"
#include "platform/versions/version_names.h"
#include "platform/versions/version_purge.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_posix_p.h"

namespace platform {
namespace {

constexpr int kLevelFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

std::string SystemText(int error) { return std::system_category().message(error); }

// The names in the directory fd (an O_PATH one is enough) but "." and "..", read whole so that
// no listing stays open while they are handled. 0, or the error that cut the listing short.
int ListNames(int fd, std::vector<std::string>& names) {
  const int listing = openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return errno;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    const int error = errno;
    close(listing);
    return error;
  }
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (!entry) {
      error = errno;
      break;
    }
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return error;
}

// Removes one run folder depth first, at any depth: its open directories form a chain, of which
// only the deepest few stay open (fewer while the budget is short); one closed is reopened by
// name from the nearest open one above it, and must still be the directory it was.
class RunFolderRemoval {
 public:
  using End = RunFolderEnd;

  RunFolderRemoval(int versionsFd, dev_t device, HandleBudget& handles,
                   const std::function<bool()>& stopRequested)
      : versionsFd_(versionsFd),
        device_(device),
        handles_(handles),
        stopRequested_(stopRequested),
        mostOpen_(std::clamp<std::size_t>(handles.Size() / 16, 2, 32)) {}

  // The run folder name of the versions folder; with Left, reason tells the first failure.
  End Remove(const std::string& name, std::string& reason) {
    levels_.clear();
    reason_.clear();
    const End end = RemoveAll(name);
    levels_.clear();
    reason = reason_;
    return end;
  }

 private:
  struct Level {
    std::string name;  // in the directory above
    HandleShare share;
    UniqueFd fd;  // closed while it lies far above the deepest level, or the budget is short
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<std::string> names;  // its entries still to handle
  };

  End RemoveAll(const std::string& name) {
    if (!Enter(name)) return End::Left;
    while (!levels_.empty()) {
      if (stopRequested_ && stopRequested_()) return End::Stopped;
      const std::size_t top = levels_.size() - 1;
      const int fd = FdOf(top);
      if (fd < 0) return End::Left;
      Level& level = levels_[top];
      if (level.names.empty()) {
        const int parent = top == 0 ? versionsFd_ : FdOf(top - 1);
        if (parent < 0) return End::Left;
        // A directory that kept something (a failure below was noted) stays.
        if (unlinkat(parent, levels_[top].name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT) {
          Fail(SystemText(errno));
        }
        levels_.pop_back();
        continue;
      }
      const std::string entry = std::move(level.names.back());
      level.names.pop_back();
      struct stat info {};
      if (fstatat(fd, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) Fail(SystemText(errno));
      } else if (!S_ISDIR(info.st_mode)) {
        if (unlinkat(fd, entry.c_str(), 0) != 0 && errno != ENOENT) Fail(SystemText(errno));
      } else if (info.st_dev != device_) {
        Fail("un altro file system vi è montato");
      } else {
        Enter(entry);
      }
    }
    return reason_.empty() ? End::Removed : End::Left;
  }

  void Fail(std::string text) {
    if (reason_.empty()) reason_ = std::move(text);
  }

  // Opens the directory name below the deepest level (the versions folder for the first) and
  // lists it. False, the failure noted, when it cannot be opened or listed whole.
  bool Enter(const std::string& name) {
    const std::size_t at = levels_.size();
    const int parent = at == 0 ? versionsFd_ : FdOf(at - 1);
    if (parent < 0) return false;
    Level level;
    level.name = name;
    level.share = ShareFor(at);
    level.fd = Open(parent, at, name.c_str(), kLevelFlags);
    struct stat info {};
    if (!level.fd.Valid() || fstat(level.fd.Get(), &info) != 0) {
      Fail(SystemText(errno));
      return false;
    }
    level.device = info.st_dev;
    level.inode = info.st_ino;
    const int error = ListNamesWithRoom(level.fd.Get(), at, level.names);
    if (error != 0) {
      Fail(SystemText(error));
      return false;
    }
    levels_.push_back(std::move(level));
    CloseFarAbove(at);
    return true;
  }

  // The open directory of level at, reopened (with the closed ones between) from the nearest
  // open level above it; -1, the failure noted, when that is no longer the same directory.
  int FdOf(std::size_t at) {
    if (levels_[at].fd.Valid()) return levels_[at].fd.Get();
    // On the way up the level below is open: its ".." is one step, where the way down from the
    // nearest open level would be many.
    if (at + 1 < levels_.size() && levels_[at + 1].fd.Valid()) {
      Level& level = levels_[at];
      HandleShare share = ShareFor(at + 2);
      UniqueFd fd = Open(levels_[at + 1].fd.Get(), at + 2, "..", kLevelFlags);
      struct stat info {};
      if (fd.Valid() && fstat(fd.Get(), &info) == 0 && info.st_dev == level.device &&
          info.st_ino == level.inode) {
        level.share = std::move(share);
        level.fd = std::move(fd);
        return level.fd.Get();
      }
    }
    std::size_t from = at;
    while (from > 0 && !levels_[from - 1].fd.Valid()) --from;
    for (std::size_t k = from; k <= at; ++k) {
      Level& level = levels_[k];
      const int parent = k == 0 ? versionsFd_ : levels_[k - 1].fd.Get();
      HandleShare share = ShareFor(k);
      UniqueFd fd = Open(parent, k, level.name.c_str(), kLevelFlags);
      struct stat info {};
      if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
        Fail(SystemText(errno));
        return -1;
      }
      if (info.st_dev != level.device || info.st_ino != level.inode) {
        Fail("una cartella è stata sostituita durante la rimozione");
        return -1;
      }
      level.share = std::move(share);
      level.fd = std::move(fd);
      CloseFarAbove(k);
    }
    return levels_[at].fd.Get();
  }

  // Opens name in the directory dirFd, which stands for level at - 1 or above. With no
  // descriptor left, the open levels above level at - 1 are closed, the highest first, until
  // the open succeeds or none is left.
  UniqueFd Open(int dirFd, std::size_t at, const char* name, int flags) {
    for (;;) {
      UniqueFd fd(openat(dirFd, name, flags));
      const int error = errno;
      if (fd.Valid() || !OutOfDescriptors(error) || !CloseHighest(at, dirFd)) {
        errno = error;
        return fd;
      }
    }
  }

  int ListNamesWithRoom(int fd, std::size_t at, std::vector<std::string>& names) {
    for (;;) {
      const int error = ListNames(fd, names);
      if (!OutOfDescriptors(error) || !CloseHighest(at + 1, fd)) return error;
      names.clear();
    }
  }

  // Closes the highest open level above level below - 1 that is not keep; false when none is.
  bool CloseHighest(std::size_t below, int keep) {
    for (std::size_t k = 0; k + 1 < below && k < levels_.size(); ++k) {
      if (levels_[k].fd.Valid() && levels_[k].fd.Get() != keep) {
        levels_[k].fd.Reset();
        levels_[k].share = HandleShare();
        return true;
      }
    }
    return false;
  }

  // The budget's handle for level at: a free one, else that of the highest open level above
  // its parent, else one beyond the budget, since the removal cannot go on without it.
  HandleShare ShareFor(std::size_t at) {
    if (HandleShare share = handles_.TryTake()) return share;
    for (std::size_t k = 0; k + 1 < at && k < levels_.size(); ++k) {
      if (levels_[k].fd.Valid()) {
        levels_[k].fd.Reset();
        return std::move(levels_[k].share);
      }
    }
    return handles_.Take();
  }

  void CloseFarAbove(std::size_t at) {
    if (at < mostOpen_) return;
    Level& far = levels_[at - mostOpen_];
    far.fd.Reset();
    far.share = HandleShare();
  }

  const int versionsFd_;
  const dev_t device_;
  HandleBudget& handles_;
  const std::function<bool()>& stopRequested_;
  const std::size_t mostOpen_;
  std::vector<Level> levels_;
  std::string reason_;
};

}  // namespace

PurgeOutcome PurgeVersions(const DriveTable& drives, char letter, int days, std::time_t now,
                           HandleBudget* handles, const std::function<bool()>& stopRequested) {
  PurgeOutcome outcome;
  if (days <= 0) return outcome;
  std::unique_ptr<HandleBudget> own = handles ? nullptr : std::make_unique<HandleBudget>();
  HandleBudget& budget = handles ? *handles : *own;
  PathWalk walk(drives, &budget);
  const std::string versionsText = std::string(1, letter) + ":\\" + kVersionsFolderName + "\\";
  Presence why = Presence::Unknown;
  const PathWalk::Level* versions = walk.Directory(versionsText, why);
  if (!versions) return outcome;
  std::vector<std::string> names;
  if (const int error = ListNames(versions->fd.Get(), names); error != 0) {
    outcome.left.push_back({versionsText, SystemText(error)});
  }
  RunFolderRemoval removal(versions->fd.Get(), versions->device, budget, stopRequested);
  for (const std::string& name : names) {
    const std::optional<std::time_t> stamp = RunFolderTime(name);
    struct stat info {};
    if (!stamp || !RunFolderExpired(*stamp, days, now) ||
        fstatat(versions->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISDIR(info.st_mode) || info.st_dev != versions->device) {
      continue;
    }
    std::string reason;
    const RunFolderEnd end = removal.Remove(name, reason);
    if (!CountRunFolder(outcome, end, versionsText + name + "\\", std::move(reason))) {
      return outcome;
    }
  }
  return outcome;
}

}  // namespace platform
