#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "platform/drives/mount_table.h"
#include "platform/walking/directory_place.h"

namespace platform {
namespace {

void AppendNames(std::string_view path, std::vector<std::string>& names) {
  std::size_t at = 0;
  while (at < path.size()) {
    const std::size_t end = std::min(path.find('/', at), path.size());
    if (end > at) names.emplace_back(path.substr(at, end - at));
    at = end + 1;
  }
}

// The existing directory at path, without links, as its file system holds it: below the root of
// the part of it that the mount reaching path shows (a bind mount shows a folder of it).
std::optional<DirectoryPlace> PlaceOfExisting(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  DirectoryPlace place;
  place.fileSystem = std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  const std::vector<Mount> mounts = ParseMountInfo(ReadMountInfo());
  const Mount* holding = MountHolding(mounts, path, major(info.st_dev), minor(info.st_dev));
  if (holding == nullptr) {
    AppendNames(path, place.names);  // a mount table that cannot be read: the path as it is
    return place;
  }
  AppendNames(holding->root, place.names);
  AppendNames(std::string_view(path).substr(holding->mountPoint.size()), place.names);
  return place;
}

}  // namespace

std::optional<DirectoryPlace> PlaceOfDirectory(const DriveTable::NativePath& directory) {
  for (std::size_t levels = directory.names.size() + 1; levels-- > 0;) {
    char* resolved = realpath(directory.Joined(levels).c_str(), nullptr);
    if (resolved == nullptr) {
      // Not there yet (or a file where a folder would be): the level above tells.
      if (errno == ENOENT || errno == ENOTDIR) continue;
      return std::nullopt;
    }
    std::optional<DirectoryPlace> place = PlaceOfExisting(resolved);
    std::free(resolved);
    if (!place) return std::nullopt;
    place->names.insert(place->names.end(),
                        directory.names.begin() + static_cast<std::ptrdiff_t>(levels),
                        directory.names.end());
    return place;
  }
  return std::nullopt;
}

}  // namespace platform
