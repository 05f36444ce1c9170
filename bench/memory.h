#pragma once
// The process's memory and processor time as the kernel and the allocator count them. Any thread.
#include <cstdint>

namespace bench {

std::int64_t PeakResidentBytes();  // VmHWM: the highest VmRSS so far
// Bytes the heap has handed out and not taken back, over all threads' arenas: what the lists
// hold, without the freed memory that the allocator keeps resident for reuse.
std::int64_t HeapInUseBytes();
double CpuSeconds();            // user and system time of all the process's threads so far
double ThisThreadCpuSeconds();  // the same of the calling thread alone

}  // namespace bench
