#include "platform/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "platform/entry_attributes.h"
#include "platform/name_mapping.h"
#include "platform/path_walk_level.h"

namespace platform {
namespace {

// The bits an entry is sure to carry, known from its name and type before it is examined.
std::uint32_t LeastAttributesOf(const dirent& entry) {
  std::uint32_t attributes = entry.d_name[0] == '.' ? std::uint32_t{kHidden} : 0;
  switch (entry.d_type) {
    case DT_DIR:
      return attributes | kDirectory;
    case DT_LNK:
    case DT_FIFO:
    case DT_SOCK:
    case DT_CHR:
    case DT_BLK:
      return attributes | kSystem;
    default:
      return attributes;
  }
}

// Most names need no mapping; they are copied as they are, into the caller's buffer.
bool SetPathFormName(FileEntry& entry, std::string_view nativeName) {
  for (const char c : nativeName) {
    const auto code = static_cast<unsigned char>(c);
    if (code == 0xEF || name_mapping::IsMapped(code)) {
      // Such a name is left out: it cannot be told apart from a mapped one, so a row holding it
      // would name another file.
      if (!NativeNameIsRepresentable(nativeName)) return false;
      entry.name = NativeNameToPathForm(nativeName);
      return true;
    }
  }
  entry.name.assign(nativeName);
  return true;
}

}  // namespace

struct DirectorySearch::State {
  State(std::uint32_t mask, Detail detail)
      : mask(mask), namesOnly(detail == Detail::NamesAndKinds) {}

  std::uint32_t mask;
  bool namesOnly;  // a plain file's name and kind come from the directory entry alone
  // Every entry of a directory ("*.*").
  DIR* dir = nullptr;
  dev_t device = 0;
  bool atDriveRoot = false;  // a drive's root lists no "." and "..", as on the original platform
  // One entry (an exact path or a directory's own entry), yielded once.
  std::optional<FileEntry> single;

  void Open(PathWalk& walk, std::string_view pattern);
  void OpenListing(PathWalk& walk, std::string_view dirText);
  void OpenSingle(PathWalk& walk, std::string_view path, bool directoryOnly);
};

void DirectorySearch::State::Open(PathWalk& walk, std::string_view pattern) {
  const std::size_t separator = pattern.rfind('\\');
  if (separator == std::string_view::npos) return;
  const std::string_view last = pattern.substr(separator + 1);
  if (last.empty()) return;  // "g:\usr\" names no entry
  if (last == "*.*" || last == "*") {
    OpenListing(walk, pattern.substr(0, separator + 1));
  } else {
    // "g:\usr\." names g:\usr, "g:\." the root: the walk drops a "." level.
    OpenSingle(walk, pattern, last == ".");
  }
}

void DirectorySearch::State::OpenListing(PathWalk& walk, std::string_view dirText) {
  Presence why = Presence::Unknown;
  const PathWalk::Level* level = walk.Directory(dirText, why);
  if (!level) return;
  // The walk's levels are opened for looking only; the listing reads its own descriptor.
  const int fd = openat(level->fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (!(dir = fdopendir(fd))) {
    close(fd);
    return;
  }
  device = level->device;
  atDriveRoot = level->name.empty();
}

void DirectorySearch::State::OpenSingle(PathWalk& walk, std::string_view path, bool directoryOnly) {
  FileEntry entry;
  if (walk.Look(path, entry) != Presence::Found) return;
  // "a.txt\." and "link\." name no directory: a link is never followed to one.
  if (directoryOnly && !(entry.attributes & kDirectory)) return;
  if (!Admitted(entry.attributes, mask)) return;
  single = std::move(entry);
}

DirectorySearch::DirectorySearch(PathWalk& walk, std::string_view pattern, std::uint32_t mask,
                                 Detail detail)
    : state_(std::make_unique<State>(mask, detail)) {
  state_->Open(walk, pattern);
}

DirectorySearch::DirectorySearch(const DriveTable& drives, std::string_view pattern,
                                 std::uint32_t mask, Detail detail)
    : state_(std::make_unique<State>(mask, detail)) {
  PathWalk walk(drives);
  state_->Open(walk, pattern);
}

DirectorySearch::~DirectorySearch() {
  if (state_->dir) closedir(state_->dir);
}

bool DirectorySearch::Next(FileEntry& entry) {
  State& state = *state_;
  if (state.single) {
    entry = std::move(*state.single);
    state.single.reset();
    return true;
  }
  if (!state.dir) return false;
  const int fd = dirfd(state.dir);
  while (const dirent* found = readdir(state.dir)) {
    const char* name = found->d_name;
    const bool dotEntry =
        name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    if ((dotEntry && state.atDriveRoot) || !Admitted(LeastAttributesOf(*found), state.mask)) {
      continue;
    }
    if (state.namesOnly && found->d_type == DT_REG) {
      if (!SetPathFormName(entry, name)) continue;
      entry.time = 0;
      entry.size = 0;
      entry.attributes = LeastAttributesOf(*found);
      return true;
    }
    struct stat info {};
    if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    const std::uint32_t attributes = AttributesOf(info, name, state.device);
    if (!Admitted(attributes, state.mask) || !SetPathFormName(entry, name)) continue;
    Fill(entry, info, attributes);
    return true;
  }
  closedir(state.dir);  // at the end, or failed while advancing: the search is over
  state.dir = nullptr;
  return false;
}

}  // namespace platform
