#pragma once
// The filter of a directory search, the same on every system. For the platform's own
// implementation files.
#include <cstdint>

#include "platform/walking/file_entry.h"

namespace platform {

// Whether an entry with these bits passes the filter of a search with mask: an entry carrying
// hidden, system, volume-label or directory bits that the mask lacks is skipped.
bool Admitted(std::uint32_t attributes, std::uint32_t mask);

}  // namespace platform
