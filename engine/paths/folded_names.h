#pragma once
// Names as a target that ignores letter case finds them, where the source tells case apart:
// which entry a name reaches there, read from one listing per directory. Thread contract: one
// thread at a time, with a walk of its own.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/walking/path_walk.h"

namespace engine {

// Whether a job is to mind letter case: the target's file system ignores it while the source's
// tells it apart. Asked once per job, in the directory texts sourceDir and targetDir (or the
// nearest directory above it that stands); mayWrite lets the target be asked with a temporary
// file where nothing else tells (platform::LetterCaseIn).
bool TargetAloneIgnoresCase(platform::PathWalk& walk, const std::string& sourceDir,
                            const std::string& targetDir, bool mayWrite);

// The reason of a row whose name cannot stand beside another on such a target: the two names
// as the user types them.
std::string CaseClashText(std::string_view name, std::string_view other);

class FoldedNames {
 public:
  enum class Standing { Found, Absent, Unknown };

  // What stands in the directory text dir under name, to a file system that ignores case: name
  // itself, or else the entry whose name differs from it only in case (then into found, path
  // form). Unknown when dir cannot be reached or listed.
  Standing Find(platform::PathWalk& walk, const std::string& dir, std::string_view name,
                std::string& found);
  // The full path that path reaches on such a file system (into found), its names looked for
  // in listings below the deepest of its directories that stands under its own name: Unknown
  // where a level cannot be listed.
  Standing FindPath(platform::PathWalk& walk, std::string_view path, std::string& found);
  // The entry from in dir bears the name to now.
  void Renamed(const std::string& dir, const std::string& from, const std::string& to);

 private:
  struct Listing {
    bool listed = false;  // false: dir could not be listed
    std::unordered_set<std::string> names;
    std::unordered_map<std::string, std::string> byFolded;  // folded name -> its entry's name
  };
  Listing& ListingOf(platform::PathWalk& walk, const std::string& dir);

  // Only the last few directories are kept: rows come directory by directory.
  static constexpr std::size_t kKept = 16;
  std::unordered_map<std::string, Listing> listings_;
  std::deque<std::string> order_;  // the keys of listings_, oldest first
};

}  // namespace engine
