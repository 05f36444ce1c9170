#pragma once
// Follows a scan down a tree and tells which entries of the directory it is in the exclusion rules
// leave out. What can still match is worked out once per directory entered, so an entry costs one
// name comparison per rule that can match there, and nothing is allocated per entry.
// One thread; the rules must outlive the cursor and stay unchanged.
#include <string>
#include <string_view>
#include <vector>

#include "engine/exclusion/exclusion_rules.h"

namespace engine {

class ExclusionCursor {
 public:
  explicit ExclusionCursor(const ExclusionRules& rules);  // at the root

  // Into the subdirectory name of the current directory, and back out of it.
  void Enter(std::string_view name);
  void Leave();

  // Whether a rule leaves out the entry name of the current directory.
  bool ExcludesFile(std::string_view name) const;
  bool ExcludesDirectory(std::string_view name) const;

 private:
  using Rule = ExclusionRules::Rule;
  // The rules whose names above the last one match the current directory's path.
  struct Level {
    std::vector<const Rule*> files;
    std::vector<const Rule*> directories;
  };
  void FindLiveRules();
  static bool LastNameMatches(const std::vector<const Rule*>& live, std::string_view name);

  const ExclusionRules& rules_;
  // The names of the current directory below the root; kept, with the levels, past the current
  // depth so that going down again reuses their storage.
  std::vector<std::string> names_;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
};

}  // namespace engine
