#pragma once
// Packed MS-DOS date and time of a moment, in local time, two-second resolution. Re-entrant.
#include <cstdint>
#include <ctime>

namespace platform {

// Moments before 1980 or after 2107 are clamped to the ends of the format.
std::uint32_t PackDosTime(std::time_t moment);

}  // namespace platform
