#include "platform/open_file_limit.h"

namespace platform {

// Windows sets no small limit on the handles a process holds open.
void RaiseOpenFileLimit() {}

std::size_t OpenFileLimit() { return kWantedOpenFiles; }

}  // namespace platform
