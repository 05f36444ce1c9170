// The lookups of a walk that every system shares: the path's native levels, then the system's
// own way down them.
#include "platform/walking/path_walk.h"

#include <optional>

namespace platform {

bool PathWalk::MakeDirectories(std::string_view dir) {
  const std::optional<DriveTable::NativePath> native = Drives().ToNativePath(dir);
  Presence why = Presence::Unknown;
  return native && Reach(dir, *native, native->names.size(), true, why);
}

const PathWalk::Level* PathWalk::Directory(std::string_view dir, Presence& why) {
  const std::optional<DriveTable::NativePath> native = Drives().ToNativePath(dir);
  why = Presence::Unknown;
  if (!native) return nullptr;
  return Reach(dir, *native, native->names.size(), false, why);
}

const PathWalk::Level* PathWalk::Parent(std::string_view path, std::string& nativeName,
                                        Presence& why) {
  const std::optional<DriveTable::NativePath> native = Drives().ToNativePath(path);
  why = Presence::Unknown;
  if (!native || native->names.empty()) return nullptr;
  const Level* parent = Reach(path, *native, native->names.size() - 1, false, why);
  if (parent) nativeName = native->names.back();
  return parent;
}

}  // namespace platform
