#pragma once
// The program run from the command line: --help, --version, or a batch run of the whole cycle
// without a window. Main thread only, before any other thread exists.
#include <string>
#include <vector>

#include "platform/runs/run_record.h"

namespace batch {

// Exit statuses of a batch run.
using platform::kAllDone;
using platform::kSomeRowsFailed;
using platform::kStopped;
using platform::kUsageError;

// arguments: everything after the program's name. Returns the exit status.
int CommandLineMain(const std::vector<std::string>& arguments);

}  // namespace batch
