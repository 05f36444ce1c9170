#pragma once
// What the batch run's progress needs to know of its output. Re-entrant.
#include <cstddef>
#include <cstdio>

namespace batch {

bool IsTerminal(std::FILE* out);

// Columns of the terminal that out writes to; 80 when it cannot be told.
std::size_t TerminalWidth(std::FILE* out);

}  // namespace batch
