/*
 * Reads the kernel's load figures afresh on each call.
 */
#include "machine_load.h"

#include <fstream>

namespace bench {

std::string LoadAverages() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  // If the open failed, all three stay empty.
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace bench
