#pragma once
// What an open directory of a walk is on this system. For the platform's own implementation
// files only: the engine and the window see the walk through path_walk.h.
#include <sys/types.h>

#include <string>

#include "platform/path_walk.h"
#include "platform/unique_fd.h"

namespace platform {

struct PathWalk::Level {
  std::string name;   // native name in its parent; empty for the drive's root
  UniqueFd fd;        // O_PATH descriptor; closed while the level lies far above the deepest one
  dev_t device = 0;   // its file system, so a directory below it that is a mount point shows
  bool made = false;  // this walk created it: it held nothing of anyone else's then
};

}  // namespace platform
