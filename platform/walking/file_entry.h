#pragma once
// What a directory search yields for one admitted entry, and the attribute bits it carries.
#include <cstdint>
#include <string>

namespace platform {

enum Attribute : std::uint32_t {
  kReadOnly = 1,
  kHidden = 2,
  kSystem = 4,
  kVolumeLabel = 8,
  kDirectory = 16,
  kArchive = 32,
};

// Masks the jobs search with.
inline constexpr std::uint32_t kAnyEntryMask = 63;
inline constexpr std::uint32_t kFilesMask = 39;
inline constexpr std::uint32_t kDirectoryMask = 16;

struct FileEntry {
  std::uint32_t time = 0;        // packed local MS-DOS date (high 16 bits) and time (low 16 bits)
  std::uint32_t size = 0;        // low 32 bits of the size in bytes
  std::uint32_t sizeHigh = 0;    // high 32 bits
  std::uint32_t attributes = 0;  // Attribute bits
  std::string name;              // in path form (see NativeNameToPathForm), without directory

  std::uint64_t Bytes() const { return (std::uint64_t{sizeHigh} << 32) | size; }
};

}  // namespace platform
