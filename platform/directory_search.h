#pragma once
// The directory search of the jobs: a pattern in drive-letter form and an attribute mask.
// Patterns: dir + "*.*" (every entry of dir), an exact path (that entry), or a path ending in one
// "." (the directory itself: "g:\usr\." and "g:\usr\a." name g:\usr and g:\usr\a).
// An entry carrying hidden, system, volume-label or directory bits that the mask lacks is skipped.
// Each search belongs to the caller that opened it; nothing is shared between searches.
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/drive_table.h"
#include "platform/file_entry.h"

namespace platform {

class DirectorySearch {
 public:
  DirectorySearch(const DriveTable& drives, std::string_view pattern, std::uint32_t mask);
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
