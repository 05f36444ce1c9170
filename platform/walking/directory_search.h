#pragma once
// The directory search of the jobs: a pattern in drive-letter form and an attribute mask.
// Patterns: dir + "*.*" (every entry of dir, "." and ".." too except in a drive's root), an exact
// path (that entry, a link or special file as itself), or dir + "\." (the directory's own entry:
// "g:\usr\." names g:\usr, "g:\." the root; a file or a link there names none). A dot at the
// end of any other name is part of the name, as native names may end in one.
// An entry carrying hidden, system, volume-label or directory bits that the mask lacks is skipped.
// A native name that already holds a stand-in of the name mapping is skipped too: its path form
// would name another file. A missing or unreadable path, or one with a symbolic link below the
// drive's root on the way, yields nothing; any depth is reached (see PathWalk).
// Each search belongs to the caller that opened it and is used on one thread.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/drives/drive_table.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace platform {

class DirectorySearch {
 public:
  // What the caller reads of each entry. NamesAndKinds leaves time, size and the read-only bit
  // of a plain file unfilled (0), so a listing need not examine every file: a tree scan reads
  // names only.
  enum class Detail { Full, NamesAndKinds };

  // A search that reaches its directory through walk; the walk may serve other calls while the
  // search is open.
  DirectorySearch(PathWalk& walk, std::string_view pattern, std::uint32_t mask,
                  Detail detail = Detail::Full);
  // A search on a walk of its own, for a single look.
  DirectorySearch(const DriveTable& drives, std::string_view pattern, std::uint32_t mask,
                  Detail detail = Detail::Full);
  ~DirectorySearch();  // closes the search
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  // Next admitted entry; false at the end (also for a missing or unreadable directory).
  bool Next(FileEntry& entry);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
