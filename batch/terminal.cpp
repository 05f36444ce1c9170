/*
 * Tells how progress output can be shown on a POSIX system: whether a stream is a terminal, how
 * wide it is and whether UTF-8 can be written.
 */
#include "batch/terminal.h"

#include <langinfo.h>
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace batch {

bool IsTerminal(std::FILE* out) { return isatty(fileno(out)); }

std::size_t TerminalWidth(std::FILE* out) {
  winsize size{};
  if (ioctl(fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

bool WritesUtf8() {
  // Builds a separate locale object from the environment, so the program's global locale stays as
  // it is.
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", nullptr);
  if (locale != nullptr) {
    const bool utf8 = std::string_view(nl_langinfo_l(CODESET, locale)) == "UTF-8";
    freelocale(locale);
    return utf8;
  }
  // A locale named but not installed: its name still tells the terminal's character set.
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    // The first variable that is set and not empty decides alone: with LC_ALL=C, a LANG of
    // it_IT.UTF-8 is not looked at.
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string name(value);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
  }
  return false;
}

}  // namespace batch
