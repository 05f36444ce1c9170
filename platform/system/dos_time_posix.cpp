/*
 * Packs a moment by hand from its local calendar fields: the date goes in the upper 16 bits and
 * the time in the lower, so that later stamps compare greater as plain numbers.
 */
#include "platform/system/dos_time.h"

namespace platform {
namespace {

constexpr std::uint32_t kFirstStamp = (1u << 5 | 1u) << 16;  // 1980-01-01 00:00:00
constexpr std::uint32_t kLastStamp =
    (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);  // 2107-12-31 23:59:58

}  // namespace

std::uint32_t PackDosTime(std::time_t moment) {
  std::tm local{};
  // The conversion fails when the year does not fit the tm field; the sign of the moment then
  // tells which end it lies beyond.
  if (!localtime_r(&moment, &local)) return moment < 0 ? kFirstStamp : kLastStamp;
  const int year = local.tm_year + 1900;
  // Without this the unsigned cast of a negative year offset would wrap.
  if (year < 1980) return kFirstStamp;
  if (year > 2107) return kLastStamp;
  // A leap second (tm_sec 60) stays inside the minute's last two-second step.
  const auto seconds = static_cast<std::uint32_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
  // 2024-03-05 gives 44, 3 and 5, packed as 0x5865.
  const std::uint32_t date = static_cast<std::uint32_t>(year - 1980) << 9 |
                             static_cast<std::uint32_t>(local.tm_mon + 1) << 5 |
                             static_cast<std::uint32_t>(local.tm_mday);
  const std::uint32_t time = static_cast<std::uint32_t>(local.tm_hour) << 11 |
                             static_cast<std::uint32_t>(local.tm_min) << 5 | seconds / 2;
  return date << 16 | time;
}

}  // namespace platform
