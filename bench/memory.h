#pragma once
// The process's resident memory as the kernel counts it. Any thread.
#include <cstdint>

namespace bench {

std::int64_t ResidentBytes();      // VmRSS now
std::int64_t PeakResidentBytes();  // VmHWM: the highest VmRSS so far

}  // namespace bench
