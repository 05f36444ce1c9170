#pragma once
// The calendar fields of a moment in the user's time zone, with each system's re-entrant call:
// the run record's dates and the versions folder's names are made on worker threads.
#include <ctime>

namespace platform {

inline std::tm LocalTimeOf(std::time_t moment) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &moment);
#else
  localtime_r(&moment, &local);
#endif
  return local;
}

}  // namespace platform
