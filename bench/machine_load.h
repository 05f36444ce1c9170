#pragma once
// How busy the machine is while a benchmark runs, for the figures' note. Any thread.
#include <string>

namespace bench {

// The system's load averages over 1, 5 and 15 minutes, as uptime shows them.
std::string LoadAverages();

}  // namespace bench
