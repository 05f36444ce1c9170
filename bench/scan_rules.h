#pragma once
// The source read with ten exclusion rules against the same read without any: two windows over
// one tree, read in turns so that both meet the same state of the disk and its caches.
// User-interface thread only.
#include <cstdint>
#include <string>

#include "window_driver.h"

namespace bench {

// Ten rules of the kinds users write, none of which names anything of the generated tree, so both
// reads list the same rows and differ only by the matching.
extern const char kTenRules[];

struct ScanRuleFigures {
  double plainSeconds = 0;  // median of the reads without rules
  double ruledSeconds = 0;  // median of the reads with the ten rules
};

// Reads the source rounds times in each window, in turns; throws when a read lists other than
// rows files or the ruled one leaves out anything.
ScanRuleFigures CompareScans(WindowDriver& plain, WindowDriver& ruled, int rounds,
                             std::int64_t rows);

}  // namespace bench
