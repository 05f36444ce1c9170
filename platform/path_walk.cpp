#include "platform/path_walk.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/open_file_limit.h"
#include "platform/path_walk_level.h"
#include "platform/stat_attributes.h"

namespace platform {
namespace {

// Directories held open per drive below its root: at most 32, and an eighth of the open-file
// limit, so that the copies of a pass keep their share. A deeper path keeps only its lowest
// levels open; going back above them reopens the levels from the nearest open one.
std::size_t MostOpenLevels() { return std::clamp<std::size_t>(OpenFileLimit() / 8, 2, 32); }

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
// reached.
struct Chain {
  char letter = 0;
  std::size_t mostOpen = 2;  // levels held open below the root
  std::vector<PathWalk::Level> levels;
};

// Opens name in levels[at - 1]. When the process has no descriptor left, the open levels above
// that one are given up, the highest first, until the open succeeds or none is left.
UniqueFd OpenLevel(std::vector<PathWalk::Level>& levels, std::size_t at, const char* name) {
  std::size_t spare = 1;
  for (;;) {
    UniqueFd fd(openat(levels[at - 1].fd.Get(), name, kLevelFlags));
    if (fd.Valid() || (errno != EMFILE && errno != ENFILE)) return fd;
    while (spare + 1 < at && !levels[spare].fd.Valid()) ++spare;
    if (spare + 1 >= at) return fd;
    levels[spare].fd.Reset();
  }
}

}  // namespace

struct PathWalk::State {
  const DriveTable& drives;
  std::vector<Chain> chains;
  DriveTable::NativePath looked;  // the last path looked at: its room serves the next look
  DosTimePacker times;

  Chain* ChainOf(std::string_view path, const std::string& root, Presence& why);
  Level* Reach(std::string_view path, const DriveTable::NativePath& native, std::size_t depth,
               bool create, Presence& why);
};

// The drive's root is opened once per walk, following a link: the root may be one.
Chain* PathWalk::State::ChainOf(std::string_view path, const std::string& root, Presence& why) {
  const char letter = LowerDriveLetter(path[0]);
  for (Chain& chain : chains) {
    if (chain.letter == letter) return &chain;
  }
  UniqueFd fd(open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
    why = Presence::Unknown;  // a drive that cannot be opened
    return nullptr;
  }
  Chain& chain = chains.emplace_back();
  chain.letter = letter;
  chain.mostOpen = MostOpenLevels();
  chain.levels.push_back(Level{std::string(), std::move(fd), info.st_dev, false});
  return &chain;
}

// The directory of the first depth names of native, reached from the longest run of leading
// levels that the path shares with the one reached before; with create, a missing level is made.
PathWalk::Level* PathWalk::State::Reach(std::string_view path, const DriveTable::NativePath& native,
                                        std::size_t depth, bool create, Presence& why) {
  Chain* chain = ChainOf(path, native.root, why);
  if (!chain) return nullptr;
  std::vector<Level>& levels = chain->levels;
  std::size_t shared = 0;
  while (shared < depth && shared + 1 < levels.size() &&
         levels[shared + 1].name == native.names[shared]) {
    ++shared;
  }
  levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(shared + 1), levels.end());
  // The open levels are the root and a run at the bottom of the chain.
  std::size_t from = shared;
  while (!levels[from].fd.Valid()) --from;
  for (std::size_t at = from + 1; at <= depth; ++at) {
    const int parent = levels[at - 1].fd.Get();
    const char* name = native.names[at - 1].c_str();
    UniqueFd fd = OpenLevel(levels, at, name);
    bool made = false;
    if (!fd.Valid() && create && errno == ENOENT) {
      made = mkdirat(parent, name, 0777) == 0;
      if (made || errno == EEXIST) fd = OpenLevel(levels, at, name);
    }
    struct stat info {};
    if (!fd.Valid() || fstat(fd.Get(), &info) != 0) {
      why = fd.Valid() ? Presence::Unknown : AfterFailure(parent, name, errno);
      levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(at), levels.end());
      return nullptr;
    }
    if (at < levels.size()) {
      levels[at].fd = std::move(fd);
      levels[at].device = info.st_dev;
    } else {
      levels.push_back(Level{native.names[at - 1], std::move(fd), info.st_dev, made});
    }
    if (at > chain->mostOpen) levels[at - chain->mostOpen].fd.Reset();
  }
  return &levels[depth];
}

PathWalk::PathWalk(const DriveTable& drives) : state_(std::make_unique<State>(State{drives, {}, {}, {}})) {}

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
  const Level* parent = state_->Reach(path, *native, native->names.size() - 1, false, why);
  if (!parent) return why;
  const std::string& name = native->names.back();
  struct stat info {};
  if (fstatat(parent->fd.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Presence::Absent : Presence::Unknown;
  }
  Fill(entry, info, AttributesOf(info, name.c_str(), parent->device), state_->times);
  NativeNameToPathForm(name, entry.name);
  return Presence::Found;
}

PathWalk::Level* PathWalk::Reach(std::string_view path, const DriveTable::NativePath& native,
                                 std::size_t depth, bool create, Presence& why) {
  return state_->Reach(path, native, depth, create, why);
}

}  // namespace platform
