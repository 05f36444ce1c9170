#pragma once
// What the batch run's progress needs to know of its output. Re-entrant.
#include <cstddef>
#include <cstdio>

namespace batch {

bool IsTerminal(std::FILE* out);

// Columns of the terminal that out writes to; 80 when it cannot be told.
std::size_t TerminalWidth(std::FILE* out);

// Whether the program's output reaches its reader as UTF-8: the locale's character set here
// (LC_ALL, LC_CTYPE, LANG), the console's output code page on Windows.
bool WritesUtf8();

}  // namespace batch
