#include "platform/system/script_text.h"

namespace platform {

// The POSIX systems read UTF-8, which holds every line.
std::string ScriptText(std::string_view script, std::string_view) { return std::string(script); }

}  // namespace platform
