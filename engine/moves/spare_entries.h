#pragma once
// What the target holds below the mirror's root without a counterpart on the source: read as
// the target scan reads it (the same exclusion rules, the versions folder left out), each file
// and folder that the source list does not name then looked for on the source, as the orphan
// search does. Thread contract: one thread, with walks of its own.
#include <functional>
#include <string>
#include <unordered_set>

#include "engine/exclusion/exclusion_rules.h"
#include "engine/moves/move_match.h"
#include "platform/walking/path_walk.h"

namespace engine {

struct SpareEntries {
  std::vector<MoveFile> files;       // paths below the root
  std::vector<std::string> folders;  // below the root, "a\b\"
};

// listed holds the folded paths below the root (platform::FoldedName) of the source list's
// rows. Ends early, with what it has, once stopped says so.
SpareEntries FindSpareEntries(platform::PathWalk& target, platform::PathWalk& source,
                              const std::unordered_set<std::string>& listed,
                              const std::string& sourceRoot, const std::string& targetRoot,
                              const ExclusionRules& rules, const std::function<bool()>& stopped);

}  // namespace engine
