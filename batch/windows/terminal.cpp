/*
 * Answers the same terminal questions on Windows, through the C runtime's descriptors and the
 * console functions.
 */
#include "batch/terminal.h"

#include <io.h>
#include <windows.h>

namespace batch {

bool IsTerminal(std::FILE* out) { return _isatty(_fileno(out)); }

std::size_t TerminalWidth(std::FILE* out) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  const auto console = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(out)));
  // This fails for a file or a pipe, which then counts as 80 columns.
  if (GetConsoleScreenBufferInfo(console, &info) && info.dwSize.X > 0) {
    return static_cast<std::size_t>(info.dwSize.X);
  }
  return 80;
}

bool WritesUtf8() { return GetConsoleOutputCP() == CP_UTF8; }

}  // namespace batch
