/*
 * Packs a moment through the system's own conversions. PackDosTime turns seconds since 1970 into a
 * FILETIME and hands it to PackFileTime, which does the change to local time and the packing for
 * both entry points.
 */
#include "platform/system/dos_time.h"
#include "platform/system/file_time_windows.h"

namespace platform {
namespace {

constexpr std::uint32_t kFirstStamp = (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
constexpr std::uint32_t kLastStamp =
    (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);  // 2107-12-31 23:59:58

// Seconds from 1601-01-01, where the system's file times begin, to 1970-01-01.
constexpr long long kEpochDistance = 11644473600LL;
// A FILETIME counts steps of 100 nanoseconds.
constexpr long long kTicksPerSecond = 10000000LL;

}  // namespace

std::uint32_t PackFileTime(const FILETIME& moment) {
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (FileTimeToLocalFileTime(&moment, &local) && FileTimeToDosDateTime(&local, &date, &time)) {
    return std::uint32_t{date} << 16 | time;
  }
  // The packing fails outside the format's years, so the year decides which end applies.
  SYSTEMTIME parts{};
  if (FileTimeToSystemTime(&local, &parts) && parts.wYear < 1980) return kFirstStamp;
  return kLastStamp;
}

std::uint32_t PackDosTime(std::time_t moment) {
  // Far outside the format either way; no file time can hold the moment.
  constexpr long long kLastSeconds = 0x7FFFFFFFFFFFFFFFLL / kTicksPerSecond - kEpochDistance;
  // These two bounds keep the sum below from going negative and its product within 64 signed bits.
  if (moment < -kEpochDistance) return kFirstStamp;
  if (moment > kLastSeconds) return kLastStamp;
  // Moment 0 becomes 116444736000000000 ticks, split into two 32-bit halves below.
  const auto ticks = static_cast<unsigned long long>(
      (static_cast<long long>(moment) + kEpochDistance) * kTicksPerSecond);
  FILETIME fileTime{};
  fileTime.dwLowDateTime = static_cast<DWORD>(ticks);
  fileTime.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return PackFileTime(fileTime);
}

}  // namespace platform
