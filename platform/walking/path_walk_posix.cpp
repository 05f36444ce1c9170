#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/system/handle_budget.h"
#include "platform/system/open_file_limit.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_posix_p.h"
#include "platform/walking/stat_attributes_posix_p.h"

namespace platform {
namespace {

constexpr int kLevelFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// What a failed look at name in dirFd tells, from the failure's error. Something that is no
// directory where a directory level should be: a plain file (or any other non-link) holds
// nothing below it, a link is never followed.
Presence AfterFailure(int dirFd, const char* name, int error) {
  if (error == ENOENT) return Presence::Absent;
  if (error != ENOTDIR) return Presence::Unknown;
  struct stat info {};
  if (fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Presence::Absent : Presence::Unknown;
  }
  return S_ISLNK(info.st_mode) ? Presence::Unknown : Presence::Absent;
}

// The open directories of one drive: [0] its root, then one per native name of the path last
// reached. The open levels are the root and a run at the bottom of the chain.
struct Chain {
  char letter = 0;
  std::vector<PathWalk::Level> levels;

  // Closes the highest open level between the root and levels[below]; false when none is open.
  bool CloseHighest(std::size_t below) {
    for (std::size_t at = 1; at < below; ++at) {
      if (levels[at].fd.Valid()) {
        levels[at].Close();
        return true;
      }
    }
    return false;
  }
};

}  // namespace

struct PathWalk::State {
  State(const DriveTable& driveTable, HandleBudget* given)
      : drives(driveTable),
        ownHandles(given ? nullptr : std::make_unique<HandleBudget>()),
        handles(given ? *given : *ownHandles),
        // Directories kept open per drive below its root: at most 32, and a sixteenth of the
        // budget, so that the other walks of a job and its copies keep their share.
        mostOpen(std::clamp<std::size_t>(handles.Size() / 16, 2, 32)) {}

  const DriveTable& drives;
  std::unique_ptr<HandleBudget> ownHandles;
  HandleBudget& handles;
  const std::size_t mostOpen;
  std::vector<Chain> chains;
  DriveTable::NativePath looked;  // the last path looked at: its room serves the next look
  DosTimePacker times;

  Chain* ChainOf(std::string_view path, const std::string& root, Presence& why);
  Level* Reach(std::string_view path, const DriveTable::NativePath& native, std::size_t depth,
               bool create, Presence& why, bool keepLooked = false);
  void SettleLooked(char letter, std::size_t depth, const struct stat* info);
  HandleShare ShareFor(Chain& chain, std::size_t at, bool& scarce);
  UniqueFd OpenLevel(Chain& chain, std::size_t at, const char* name);
  void CloseLevels(const Chain* except);
};

// The drive's root is opened once per walk, following a link: the root may be one.
Chain* PathWalk::State::ChainOf(std::string_view path, const std::string& root, Presence& why) {
  const char letter = LowerDriveLetter(path[0]);
  for (Chain& chain : chains) {
    if (chain.letter == letter) return &chain;
  }
  UniqueFd fd(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!fd.Valid() && OutOfDescriptors(errno)) {
    CloseLevels(nullptr);
    fd.Reset(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  }
  struct stat info {};
  if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
    why = Presence::Unknown;  // a drive that cannot be opened
    return nullptr;
  }
  Chain& chain = chains.emplace_back();
  chain.letter = letter;
  chain.levels.push_back(
      Level{std::string(), handles.Take(), std::move(fd), info.st_dev, info.st_ino, false});
  return &chain;
}

// The budget's handle for level at of chain, about to be opened: a free one, else that of an
// open level above the one it is opened in (closed: it can be reopened), else one counted beyond
// the budget, since the walk cannot go on without it. With none free, the budget is short for
// every walk of the job: this one keeps no level above the one it opens in (scarce then says so,
// for the caller to close that one too once the new level is open), so that the job's walks
// together hold little more than their roots and the levels they stand in.
HandleShare PathWalk::State::ShareFor(Chain& chain, std::size_t at, bool& scarce) {
  scarce = false;
  if (HandleShare share = handles.TryTake()) return share;
  scarce = true;
  HandleShare share;
  for (std::size_t spare = 1; spare + 1 < at; ++spare) {
    Level& level = chain.levels[spare];
    if (!level.fd.Valid()) continue;
    if (share) {
      level.Close();
      continue;
    }
    level.fd.Reset();
    share = std::move(level.share);
  }
  return share ? std::move(share) : handles.Take();
}

// Opens name in level at - 1 of chain. When the process has no descriptor left, the walk closes
// what it can reopen, the open levels above that one first (the highest first), then those of
// its other drives, until the open succeeds or nothing is left to close.
UniqueFd PathWalk::State::OpenLevel(Chain& chain, std::size_t at, const char* name) {
  bool othersClosed = false;
  for (;;) {
    UniqueFd fd(openat(chain.levels[at - 1].fd.Get(), name, kLevelFlags));
    const int error = errno;
    if (fd.Valid() || !OutOfDescriptors(error)) return fd;
    if (!chain.CloseHighest(at - 1)) {
      if (othersClosed) return fd;
      CloseLevels(&chain);
      othersClosed = true;
    }
    errno = error;
  }
}

// Every open level but the roots, of every chain but except.
void PathWalk::State::CloseLevels(const Chain* except) {
  for (Chain& chain : chains) {
    if (&chain == except) continue;
    for (std::size_t at = 1; at < chain.levels.size(); ++at) chain.levels[at].Close();
  }
}

// The directory of the first depth names of native, reached from the longest run of leading
// levels that the path shares with the one reached before; with create, a missing level is made.
// With keepLooked, a look at the name below that directory follows: when that name is an open
// level already, it stays open with the levels below it until the look has settled it (see
// SettleLooked), so that a look at a directory and then at a file in it opens nothing twice.
PathWalk::Level* PathWalk::State::Reach(std::string_view path, const DriveTable::NativePath& native,
                                        std::size_t depth, bool create, Presence& why,
                                        bool keepLooked) {
  Chain* chain = ChainOf(path, native.root, why);
  if (!chain) return nullptr;
  std::vector<Level>& levels = chain->levels;
  std::size_t shared = 0;
  while (shared < depth && shared + 1 < levels.size() &&
         levels[shared + 1].name == native.names[shared]) {
    ++shared;
  }
  if (keepLooked && shared == depth && levels[depth].fd.Valid() && depth < native.names.size() &&
      depth + 1 < levels.size() && levels[depth + 1].name == native.names[depth]) {
    return &levels[depth];
  }
  levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(shared + 1), levels.end());
  std::size_t from = shared;
  while (!levels[from].fd.Valid()) --from;
  for (std::size_t at = from + 1; at <= depth; ++at) {
    const char* name = native.names[at - 1].c_str();
    bool scarce = false;
    HandleShare share = ShareFor(*chain, at, scarce);
    UniqueFd fd = OpenLevel(*chain, at, name);
    bool made = false;
    if (!fd.Valid() && create && errno == ENOENT) {
      made = mkdirat(levels[at - 1].fd.Get(), name, 0777) == 0;
      if (made || errno == EEXIST) fd = OpenLevel(*chain, at, name);
    }
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
      why = fd.Valid() ? Presence::Unknown : AfterFailure(levels[at - 1].fd.Get(), name, errno);
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(at), levels.end());
      return nullptr;
    }
    // A level closed for want of handles and reopened by name may be another directory by now:
    // the walk goes on in it as a fresh walk would, and the levels below are not of its making.
    if (at < levels.size() &&
        (levels[at].device != info.st_dev || levels[at].inode != info.st_ino)) {
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(at), levels.end());
    }
    if (at < levels.size()) {
      levels[at].share = std::move(share);
      levels[at].fd = std::move(fd);
    } else {
      levels.push_back(Level{native.names[at - 1], std::move(share), std::move(fd), info.st_dev,
                             info.st_ino, made});
    }
    if (at > mostOpen) levels[at - mostOpen].Close();
    if (scarce && at > 1) levels[at - 1].Close();
  }
  return &levels[depth];
}

// After a look at the name at depth of the path last reached (info null when it failed): a level
// kept open under that name stays only while the name still stands for that very directory, so
// the next lookup below it sees what stands there now, as a fresh open by name would.
void PathWalk::State::SettleLooked(char letter, std::size_t depth, const struct stat* info) {
  for (Chain& chain : chains) {
    if (chain.letter != LowerDriveLetter(letter)) continue;
    std::vector<Level>& levels = chain.levels;
    if (depth >= levels.size()) return;
    const Level& kept = levels[depth];
    if (!info || !S_ISDIR(info->st_mode) || kept.device != info->st_dev ||
        kept.inode != info->st_ino) {
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(depth), levels.end());
    }
    return;
  }
}

PathWalk::PathWalk(const DriveTable& drives, HandleBudget* handles)
    : state_(std::make_unique<State>(drives, handles)) {}

PathWalk::~PathWalk() = default;

const DriveTable& PathWalk::Drives() const { return state_->drives; }

Presence PathWalk::Look(std::string_view path, FileEntry& entry) {
  DriveTable::NativePath* native = &state_->looked;
  if (!state_->drives.ToNativePath(path, *native)) return Presence::Unknown;
  Presence why = Presence::Unknown;
  if (native->names.empty()) {
    const Level* root = state_->Reach(path, *native, 0, false, why);
    struct stat info {};
    if (!root || fstat(root->fd.Get(), &info) != 0) return Presence::Unknown;
    Fill(entry, info, RootAttributesOf(info), state_->times);
    entry.name.clear();
    return Presence::Found;
  }
  const std::size_t depth = native->names.size();
  const Level* parent = state_->Reach(path, *native, depth - 1, false, why, true);
  if (!parent) return why;
  const std::string& name = native->names.back();
  struct stat info {};
  const bool found = fstatat(parent->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
  const int error = errno;
  state_->SettleLooked(path[0], depth, found ? &info : nullptr);
  if (!found) return error == ENOENT ? Presence::Absent : Presence::Unknown;
  Fill(entry, info, AttributesOf(info, name.c_str(), parent->device), state_->times);
  NativeNameToPathForm(name, entry.name);
  return Presence::Found;
}

void PathWalk::GiveBackLevels() { state_->CloseLevels(nullptr); }

PathWalk::Level* PathWalk::Reach(std::string_view path, const DriveTable::NativePath& native,
                                 std::size_t depth, bool create, Presence& why) {
  return state_->Reach(path, native, depth, create, why);
}

}  // namespace platform
