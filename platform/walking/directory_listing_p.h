#pragma once
// Every admitted entry of one directory that a walk reached, as the system lists it. For the
// platform's own implementation files: the directory search is built on it. One thread.
#include <cstdint>
#include <memory>

#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace platform {

class DirectoryListing {
 public:
  // Opens the listing of level, which need only be valid during the call; a directory that
  // cannot be read lists nothing. With namesOnly, a plain file's time, size and read-only bit
  // may be left 0. A drive's root lists no "." and "..", as on the original platform.
  DirectoryListing(const PathWalk::Level& level, std::uint32_t mask, bool namesOnly);
  ~DirectoryListing();
  DirectoryListing(const DirectoryListing&) = delete;
  DirectoryListing& operator=(const DirectoryListing&) = delete;

  // Next admitted entry; false at the end, or once the listing failed.
  bool Next(FileEntry& entry);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
