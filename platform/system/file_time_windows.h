#pragma once
// A file's last-write time as the system keeps it, packed as a local MS-DOS date and time by the
// system's own conversions. Re-entrant.
#include <windows.h>

#include <cstdint>

namespace platform {

// Moments whose local time lies before 1980 or after 2107 are clamped to the ends of the format.
std::uint32_t PackFileTime(const FILETIME& moment);

}  // namespace platform
