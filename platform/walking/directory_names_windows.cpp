#include "platform/walking/directory_names.h"

namespace platform {

// Each file is looked at on its own here: the answer is what the look at it says.
std::optional<std::vector<std::string>> NativeNamesIn(const PathWalk::Level&) {
  return std::nullopt;
}

}  // namespace platform
