#include "batch/desktop_notice.h"

namespace batch {

// Windows has no session bus; a failed run there is told by its exit status and its output.
bool ShowDesktopNotice(const std::string&, const std::string&) { return false; }

}  // namespace batch
