#pragma once
// What an open directory of a walk is on this system. For the platform's own implementation
// files only: the engine and the window see the walk through path_walk.h.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/copying/lent_directory_p.h"
#include "platform/system/handle_budget.h"
#include "platform/system/unique_fd.h"
#include "platform/walking/path_walk.h"

namespace platform {

struct PathWalk::Level {
  std::string name;   // native name in its parent; empty for the drive's root
  HandleShare share;  // the budget's handle that fd holds; empty while closed
  UniqueFd fd;        // O_PATH descriptor; closed while the level lies far above the deepest one,
                      // or while the budget is short
  dev_t device = 0;   // its file system, so a directory below it that is a mount point shows
  ino_t inode = 0;    // with device, which directory it is, so a reopened one can be checked
  bool made = false;  // this walk created it: it held nothing of anyone else's then
  // Lent to the copies that take their names in it later, and held by them: the copies of one
  // directory share one descriptor while any of them waits. The level's own thread only.
  mutable std::weak_ptr<const LentDirectory> lent{};

  // Closed, to be reopened by name from the nearest open level above it.
  void Close() {
    fd.Reset();
    share = HandleShare();
  }
};

}  // namespace platform
