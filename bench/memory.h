#pragma once
// The process's resident memory and processor time as the kernel counts them. Any thread.
#include <cstdint>

namespace bench {

std::int64_t ResidentBytes();      // VmRSS now
std::int64_t PeakResidentBytes();  // VmHWM: the highest VmRSS so far
double CpuSeconds();               // user and system time of all the process's threads so far

}  // namespace bench
