#include "engine/paths/paths.h"

#include "platform/walking/directory_part.h"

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

// Paths are UTF-8, where a colon byte is never part of a longer character. A name right after
// the drive's colon ("g:b.txt") lies in "g:"; a root keeps its backslash ("g:\\", "\\").
std::string DirOfPath(std::string_view path) {
  const std::size_t colon = path.rfind(':');
  const std::size_t backslash = path.rfind('\\');
  if (backslash == std::string_view::npos ||
      (colon != std::string_view::npos && colon > backslash)) {
    return std::string(path.substr(0, colon == std::string_view::npos ? 0 : colon + 1));
  }
  const std::string_view directory = platform::DirectoryPart(path);
  const bool root = directory.empty() || directory.back() == ':' || directory.back() == '\\';
  return std::string(path.substr(0, directory.size() + (root ? 1 : 0)));
}

}  // namespace engine
