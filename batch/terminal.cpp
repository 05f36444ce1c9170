#include "batch/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace batch {

bool IsTerminal(std::FILE* out) { return isatty(fileno(out)); }

std::size_t TerminalWidth(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace batch
