#pragma once
// trovasco32 --batch-status: the last run of each target as the state directory remembers it,
// for a monitor or a login script. Re-entrant.
#include <cstdio>
#include <ctime>
#include <string>

namespace batch {

// Writes one line per target to out and returns 0 when every target's last run succeeded and
// one succeeded within maxAgeDays before now; 1 otherwise, and when no run is remembered.
int PrintBatchStatus(const std::string& stateDirectory, std::time_t now, int maxAgeDays,
                     std::FILE* out);

}  // namespace batch
