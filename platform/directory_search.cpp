#include "platform/directory_search.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "platform/dos_time.h"
#include "platform/name_mapping.h"

namespace platform {
namespace {

constexpr std::uint32_t kFilteredBits = kHidden | kSystem | kVolumeLabel | kDirectory;

bool Admitted(std::uint32_t attributes, std::uint32_t mask) {
  return (attributes & kFilteredBits & ~mask) == 0;
}

// Hidden: a dot name. System: whatever leads elsewhere or is no plain file or directory, and a
// directory on another file system than its parent (a mount point), so no scan follows a link
// or leaves its drive's file system.
std::uint32_t AttributesOf(const struct stat& info, const char* name, dev_t parentDevice) {
  std::uint32_t attributes = 0;
  if (S_ISDIR(info.st_mode)) {
    attributes |= kDirectory;
    if (info.st_dev != parentDevice) attributes |= kSystem;
  } else if (!S_ISREG(info.st_mode)) {
    attributes |= kSystem;
  }
  if ((info.st_mode & S_IWUSR) == 0) attributes |= kReadOnly;
  if (name[0] == '.') attributes |= kHidden;
  return attributes;
}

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

void Fill(FileEntry& entry, const struct stat& info, std::uint32_t attributes) {
  entry.time = PackDosTime(info.st_mtime);
  entry.size = static_cast<std::uint32_t>(info.st_size);
  entry.attributes = attributes;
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

std::optional<dev_t> DeviceOf(const std::string& nativePath) {
  struct stat info {};
  if (stat(nativePath.c_str(), &info) != 0) return std::nullopt;
  return info.st_dev;
}

}  // namespace

struct DirectorySearch::State {
  std::uint32_t mask = 0;
  bool namesOnly = false;  // a plain file's name and kind come from the directory entry alone
  // Every entry of a directory ("*.*").
  DIR* dir = nullptr;
  dev_t device = 0;
  bool atDriveRoot = false;  // a drive's root lists no "." and "..", as on the original platform
  // One entry (an exact path or a directory's own entry), yielded once.
  std::optional<FileEntry> single;

  void OpenListing(const DriveTable::NativePath& native);
  void OpenSingle(const DriveTable::NativePath& native, std::string_view pathFormName,
                  bool directoryOnly);
};

void DirectorySearch::State::OpenListing(const DriveTable::NativePath& native) {
  atDriveRoot = native.names.empty();
  // The drive's root may be a link; a level below it that is one carries the system bit and is
  // never listed through.
  const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (atDriveRoot ? 0 : O_NOFOLLOW);
  const int fd = open(native.Joined(native.names.size()).c_str(), flags);
  if (fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0 || !(dir = fdopendir(fd))) {
    close(fd);
    return;
  }
  device = info.st_dev;
}

void DirectorySearch::State::OpenSingle(const DriveTable::NativePath& native,
                                        std::string_view pathFormName, bool directoryOnly) {
  struct stat info {};
  std::uint32_t attributes = 0;
  if (native.names.empty()) {
    // The drive's root is the drive itself: a directory, never hidden or system.
    if (stat(native.root.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    attributes = kDirectory | ((info.st_mode & S_IWUSR) ? 0 : std::uint32_t{kReadOnly});
  } else {
    if (lstat(native.Joined(native.names.size()).c_str(), &info) != 0) return;
    // "a.txt\." and "link\." name no directory: a link is never followed to one.
    if (directoryOnly && !S_ISDIR(info.st_mode)) return;
    dev_t parentDevice = info.st_dev;
    if (S_ISDIR(info.st_mode)) {
      const std::optional<dev_t> device = DeviceOf(native.Joined(native.names.size() - 1));
      if (!device) return;
      parentDevice = *device;
    }
    attributes = AttributesOf(info, native.names.back().c_str(), parentDevice);
  }
  if (!Admitted(attributes, mask)) return;
  FileEntry entry;
  Fill(entry, info, attributes);
  entry.name.assign(pathFormName);
  single = std::move(entry);
}

DirectorySearch::DirectorySearch(const DriveTable& drives, std::string_view pattern,
                                 std::uint32_t mask, Detail detail)
    : state_(std::make_unique<State>()) {
  state_->mask = mask;
  state_->namesOnly = detail == Detail::NamesAndKinds;
  const std::size_t separator = pattern.rfind('\\');
  if (separator == std::string_view::npos) return;
  const std::string_view last = pattern.substr(separator + 1);
  if (last.empty()) return;  // "g:\usr\" names no entry
  const bool ownEntry = last == ".";
  const bool everyEntry = last == "*.*" || last == "*";
  const std::optional<DriveTable::NativePath> native =
      drives.ToNativePath(ownEntry || everyEntry ? pattern.substr(0, separator + 1) : pattern);
  if (!native) return;
  if (everyEntry) {
    state_->OpenListing(*native);
  } else if (ownEntry) {
    state_->OpenSingle(
        *native, native->names.empty() ? std::string() : NativeNameToPathForm(native->names.back()),
        true);
  } else {
    state_->OpenSingle(*native, last, false);
  }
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
