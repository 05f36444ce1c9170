#pragma once
// The program run from the command line: --help, --version, or a batch run of the whole cycle
// without a window. Main thread only, before any other thread exists.
#include <string>
#include <vector>

namespace batch {

// Exit statuses of a batch run.
inline constexpr int kAllDone = 0;
inline constexpr int kSomeRowsFailed = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kStopped = 130;

// arguments: everything after the program's name. Returns the exit status.
int CommandLineMain(const std::vector<std::string>& arguments);

}  // namespace batch
