#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/walking/directory_listing_p.h"
#include "platform/walking/entry_attributes_p.h"
#include "platform/walking/name_mapping.h"
#include "platform/walking/path_walk_level_posix_p.h"
#include "platform/walking/stat_attributes_posix_p.h"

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

struct DirectoryListing::State {
  std::uint32_t mask = 0;
  bool namesOnly = false;  // a plain file's name and kind come from the directory entry alone
  DIR* dir = nullptr;
  dev_t device = 0;
  bool atDriveRoot = false;
  DosTimePacker times;
};

DirectoryListing::DirectoryListing(const PathWalk::Level& level, std::uint32_t mask, bool namesOnly)
    : state_(std::make_unique<State>()) {
  state_->mask = mask;
  state_->namesOnly = namesOnly;
  // The walk's levels are opened for looking only; the listing reads its own descriptor.
  const int fd = openat(level.fd.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (!(state_->dir = fdopendir(fd))) {
    close(fd);
    return;
  }
  state_->device = level.device;
  state_->atDriveRoot = level.name.empty();
}

DirectoryListing::~DirectoryListing() {
  if (state_->dir) closedir(state_->dir);
}

bool DirectoryListing::Next(FileEntry& entry) {
  State& state = *state_;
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
      entry.sizeHigh = 0;
      entry.attributes = LeastAttributesOf(*found);
      return true;
    }
    struct stat info {};
    if (fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    const std::uint32_t attributes = AttributesOf(info, name, state.device);
    if (!Admitted(attributes, state.mask) || !SetPathFormName(entry, name)) continue;
    Fill(entry, info, attributes, state.times);
    return true;
  }
  closedir(state.dir);  // at the end, or failed while advancing: the listing is over
  state.dir = nullptr;
  return false;
}

}  // namespace platform
