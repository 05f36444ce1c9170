/*
 * Reads each figure afresh from the kernel or the allocator and keeps nothing between calls.
 */
#include "memory.h"

#include <malloc.h>
#include <sys/resource.h>

#include <ctime>
#include <fstream>
#include <string>

namespace bench {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes; 0 when absent.
std::int64_t StatusValue(const std::string& name) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The colon is compared too, so a longer name with the same start does not match. stoll skips
    // the padding and stops at the unit: 1234 kB gives 1234 * 1024 = 1263616.
    if (line.compare(0, name.size() + 1, name + ":") == 0) {
      return std::stoll(line.substr(name.size() + 1)) * 1024;
    }
  }
  return 0;
}

}  // namespace

std::int64_t PeakResidentBytes() { return StatusValue("VmHWM"); }

std::int64_t HeapInUseBytes() {
  const struct mallinfo2 heap = mallinfo2();
  // Blocks mapped on their own are counted apart from the arenas, so large allocations need the
  // second term.
  return static_cast<std::int64_t>(heap.uordblks + heap.hblkhd);
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ThisThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace bench
