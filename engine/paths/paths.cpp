#include "engine/paths/paths.h"

namespace engine {

std::string PathOnDriveReplacingLetter(std::string_view path, std::string_view other) {
  std::string result(path);
  if (!result.empty() && !other.empty()) result[0] = other[0];
  return result;
}

std::string PathOnDrivePrefixing(std::string_view path, std::string_view other) {
  std::string result(other);
  if (!path.empty()) result.append(path.substr(1));
  return result;
}

// Paths are UTF-8, where a backslash or colon byte is never part of a longer character.
std::string DirOfPath(std::string_view path) {
  const std::size_t last = path.find_last_of("\\:");
  std::size_t length = last == std::string_view::npos ? 0 : last + 1;
  if (length > 1 && path[length - 1] == '\\' && path[length - 2] != ':' &&
      path[length - 2] != '\\') {
    --length;
  }
  return std::string(path.substr(0, length));
}

}  // namespace engine
