#pragma once
// What the window's cycles left in the target drive's versions folder when they kept versions.
// Single-threaded.
#include <cstdint>
#include <string>

#include "bench_tree.h"

namespace bench {

// Checks that the versions folder at driveRoot holds one run folder, and in it, below the
// source's directory, exactly the changed files of the third cycle: one replaced target per
// touched file and every deleted one at its path. Returns how many files it holds; throws at the
// first difference.
std::int64_t CheckVersions(const std::string& driveRoot, const Changes& changes);

}  // namespace bench
