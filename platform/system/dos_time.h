#pragma once
// Packed MS-DOS date and time of a moment, in local time, two-second resolution. Re-entrant.
#include <cstdint>
#include <ctime>

namespace platform {

// Moments before 1980 or after 2107 are clamped to the ends of the format.
std::uint32_t PackDosTime(std::time_t moment);

// PackDosTime for the entries that one walk or listing meets, on one thread. The files of a tree
// often share their moment to the second (saved together, unpacked, copied), and the turn into
// local time is the costly part: the last moment packed is packed again from memory.
class DosTimePacker {
 public:
  std::uint32_t Pack(std::time_t moment) {
    if (!packed_ || moment != moment_) {
      stamp_ = PackDosTime(moment);
      moment_ = moment;
      packed_ = true;
    }
    return stamp_;
  }

 private:
  bool packed_ = false;
  std::time_t moment_ = 0;
  std::uint32_t stamp_ = 0;
};

}  // namespace platform
