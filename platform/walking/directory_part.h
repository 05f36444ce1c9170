#pragma once
// The directory of a drive-letter path, for every layer that groups, makes or removes by it.
#include <string_view>

namespace platform {

// The text before the last backslash: "g:\usr\a.txt" -> "g:\usr", "g:\a.txt" -> "g:"; empty
// when there is none. Callers add their own rule for a drive's root. Paths are UTF-8, where a
// backslash byte is never part of a longer character.
inline std::string_view DirectoryPart(std::string_view path) {
  const std::size_t last = path.rfind('\\');
  return last == std::string_view::npos ? std::string_view() : path.substr(0, last);
}

}  // namespace platform
