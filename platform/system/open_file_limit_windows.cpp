#include "platform/system/open_file_limit.h"

namespace platform {

// Windows sets no small limit on the handles a process holds open.
void RaiseOpenFileLimit() {}

std::size_t OpenFileLimit() { return kWantedOpenFiles; }

// Nothing the process holds counts against a limit of that size.
std::size_t OpenFiles() { return 0; }

}  // namespace platform
