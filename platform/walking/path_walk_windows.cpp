#include <windows.h>

#include <optional>
#include <vector>

#include "platform/system/file_time_windows.h"
#include "platform/system/wide_text_windows.h"
#include "platform/walking/entry_checks_windows_p.h"
#include "platform/walking/find_data_windows_p.h"
#include "platform/walking/long_path_windows.h"
#include "platform/walking/path_walk.h"
#include "platform/walking/path_walk_level_windows_p.h"

namespace platform {
namespace {

// Each level is held with leave to read and write in it but not to delete it, so until the walk
// moves on nobody can rename it, remove it or put a junction in its place: the paths built from
// it name what was checked. The drive's root may itself be a link (a folder bound to a drive
// letter); below it a reparse point is opened as itself, to be refused.
UniqueHandle OpenLevel(const std::wstring& path, bool root) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (root ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  return UniqueHandle(CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                                  nullptr));
}

// What stands at an opened level: a directory reached without a reparse point, or why not.
std::optional<Presence> Refusal(const UniqueHandle& level, const std::wstring& path, bool root) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(level.Get(), &info)) return Presence::Unknown;
  if (!root && IsReparsePoint(info.dwFileAttributes, path)) return Presence::Unknown;
  // A plain file where a directory should be holds nothing; a root that is none is a drive
  // that cannot be opened.
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return root ? Presence::Unknown : Presence::Absent;
  }
  return std::nullopt;
}

// The held directories of one drive: [0] its root, then one per native name of the path last
// reached.
struct Chain {
  char letter = 0;
  std::vector<PathWalk::Level> levels;
};

}  // namespace

struct PathWalk::State {
  const DriveTable& drives;
  std::vector<Chain> chains;

  Chain* ChainOf(std::string_view path, const DriveTable::NativePath& native, Presence& why);
  Level* Reach(std::string_view path, const DriveTable::NativePath& native, std::size_t depth,
               bool create, Presence& why);
};

Chain* PathWalk::State::ChainOf(std::string_view path, const DriveTable::NativePath& native,
                                Presence& why) {
  const char letter = LowerDriveLetter(path[0]);
  for (Chain& chain : chains) {
    if (chain.letter == letter) return &chain;
  }
  std::wstring root = LongPath(native, 0);
  UniqueHandle held = OpenLevel(root, true);
  if (!held.Valid() || Refusal(held, root, true)) {
    why = Presence::Unknown;  // a drive that cannot be opened
    return nullptr;
  }
  Chain& chain = chains.emplace_back();
  chain.letter = letter;
  chain.levels.push_back(Level{std::string(), std::move(root), std::move(held), false});
  return &chain;
}

// The directory of the first depth names of native, reached from the longest run of leading
// levels that the path shares with the one reached before; with create, a missing level is made.
// A look at a directory lets go of its level, and the looks inside it hold it anew: the POSIX
// walk keeps the level while the look's own answer shows that the name still names it, but the
// answer here (the directory's view of the name) tells no file id, and asking for one opens the
// name, the very open that keeping the level would save.
PathWalk::Level* PathWalk::State::Reach(std::string_view path, const DriveTable::NativePath& native,
                                        std::size_t depth, bool create, Presence& why) {
  Chain* chain = ChainOf(path, native, why);
  if (!chain) return nullptr;
  std::vector<Level>& levels = chain->levels;
  std::size_t shared = 0;
  while (shared < depth && shared + 1 < levels.size() &&
         levels[shared + 1].name == native.names[shared]) {
    ++shared;
  }
  levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(shared + 1), levels.end());
  for (std::size_t at = shared + 1; at <= depth; ++at) {
    const std::string& name = native.names[at - 1];
    std::wstring child = levels[at - 1].Child(WideText(name));
    UniqueHandle held = OpenLevel(child, false);
    bool made = false;
    if (!held.Valid() && create && IsAbsence(GetLastError())) {
      made = CreateDirectoryW(child.c_str(), nullptr) != 0;
      if (made || GetLastError() == ERROR_ALREADY_EXISTS) held = OpenLevel(child, false);
    }
    if (!held.Valid()) {
      why = IsAbsence(GetLastError()) ? Presence::Absent : Presence::Unknown;
      return nullptr;
    }
    if (const std::optional<Presence> refused = Refusal(held, child, false)) {
      why = *refused;
      return nullptr;
    }
    levels.push_back(Level{name, std::move(child), std::move(held), made});
  }
  return &levels[depth];
}

// Windows sets no small limit on the handles a process holds: the walk holds every level it
// stands below, outside any budget.
PathWalk::PathWalk(const DriveTable& drives, HandleBudget*)
    : state_(std::make_unique<State>(State{drives, {}})) {}

PathWalk::~PathWalk() = default;

const DriveTable& PathWalk::Drives() const { return state_->drives; }

Presence PathWalk::Look(std::string_view path, FileEntry& entry) {
  const std::optional<DriveTable::NativePath> native = state_->drives.ToNativePath(path);
  if (!native) return Presence::Unknown;
  Presence why = Presence::Unknown;
  if (native->names.empty()) {
    const Level* root = state_->Reach(path, *native, 0, false, why);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!root || !GetFileInformationByHandle(root->held.Get(), &info)) return Presence::Unknown;
    // A drive's root is the drive itself: a directory, never hidden or system.
    entry.time = PackFileTime(info.ftLastWriteTime);
    entry.size = 0;
    entry.sizeHigh = 0;
    entry.attributes =
        kDirectory |
        (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? std::uint32_t{kReadOnly} : 0u);
    entry.name.clear();
    return Presence::Found;
  }
  const Level* parent = state_->Reach(path, *native, native->names.size() - 1, false, why);
  if (!parent) return why;
  // The directory's own view of the name: a reparse point shows as one there.
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(parent->Child(WideText(native->names.back())).c_str(), FindExInfoBasic,
                       &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) {
    return IsAbsence(GetLastError()) ? Presence::Absent : Presence::Unknown;
  }
  FindClose(search);
  return Fill(entry, found) ? Presence::Found : Presence::Unknown;
}

void PathWalk::GiveBackLevels() {
  for (Chain& chain : state_->chains)
    chain.levels.erase(chain.levels.begin() + 1, chain.levels.end());
}

PathWalk::Level* PathWalk::Reach(std::string_view path, const DriveTable::NativePath& native,
                                 std::size_t depth, bool create, Presence& why) {
  return state_->Reach(path, native, depth, create, why);
}

}  // namespace platform
