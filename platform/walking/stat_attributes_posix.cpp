/*
 * Turns a stat result into the attribute bits, packed time and split size of a file entry; the
 * entry's name is left to the caller.
 */
#include "platform/walking/stat_attributes_posix_p.h"

namespace platform {
namespace {

std::uint32_t ReadOnlyBit(const struct stat& info) {
  // Only the owner's write bit counts: mode 0464 is read-only although its group may write.
  return (info.st_mode & S_IWUSR) == 0 ? std::uint32_t{kReadOnly} : 0;
}

}  // namespace

std::uint32_t AttributesOf(const struct stat& info, const char* name, dev_t parentDevice) {
  std::uint32_t attributes = ReadOnlyBit(info);
  if (S_ISDIR(info.st_mode)) {
    attributes |= kDirectory;
    if (info.st_dev != parentDevice) attributes |= kSystem;
  } else if (!S_ISREG(info.st_mode)) {
    attributes |= kSystem;
  }
  if (name[0] == '.') attributes |= kHidden;
  return attributes;
}

std::uint32_t RootAttributesOf(const struct stat& info) { return kDirectory | ReadOnlyBit(info); }

void Fill(FileEntry& entry, const struct stat& info, std::uint32_t attributes,
          DosTimePacker& times) {
  entry.time = times.Pack(info.st_mtime);
  // A size of 5368709120 bytes (5 GiB) is stored as size 1073741824 and sizeHigh 1.
  entry.size = static_cast<std::uint32_t>(info.st_size);
  entry.sizeHigh = static_cast<std::uint32_t>(static_cast<std::uint64_t>(info.st_size) >> 32);
  entry.attributes = attributes;
}

}  // namespace platform
