/*
 * Tests an entry's attribute bits against a search mask.
 */
#include "platform/walking/entry_attributes_p.h"

namespace platform {

bool Admitted(std::uint32_t attributes, std::uint32_t mask) {
  constexpr std::uint32_t kFilteredBits = kHidden | kSystem | kVolumeLabel | kDirectory;
  // A hidden directory (18) against mask 16 leaves 2 and is skipped.
  return (attributes & kFilteredBits & ~mask) == 0;
}

}  // namespace platform
