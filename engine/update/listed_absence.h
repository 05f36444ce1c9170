#pragma once
// Which files are surely not there, from one listing of their directory: read once, by the first
// look that needs it, for every look at a file of that directory. A name the listing holds, or
// one it cannot answer for, still gets its own look. Only the last few directories are kept: the
// rows come directory by directory. Thread contract: any thread, each with a walk of its own.
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/walking/path_walk.h"

namespace engine {

class ListedAbsence {
 public:
  // Whether the file at path is absent by its directory's listing, reached through walk.
  bool Lacks(platform::PathWalk& walk, std::string_view path);

 private:
  struct Listing {
    std::once_flag read;
    std::optional<std::unordered_set<std::string>> names;  // folded; nothing: no listing
  };
  // The listing of directory, made if new, dropping the oldest kept.
  std::shared_ptr<Listing> ListingOf(const std::string& directory);

  static constexpr std::size_t kKept = 16;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<Listing>> listings_;  // under the lock
  std::deque<std::string> order_;  // under the lock: the keys of listings_, oldest first
};

}  // namespace engine
