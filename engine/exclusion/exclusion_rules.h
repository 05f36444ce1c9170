#pragma once
// Exclusion rules: patterns over the paths below a scan's root, written with "\" as the window
// writes paths. A rule that begins with "\" is anchored at the root, any other matches at any
// depth; one that ends with "\" names directories (and leaves out all below them), any other
// names files. Each name of a rule is a NamePattern. Built once, then only read: a job takes a
// copy at its start, and a const set may be read from any thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exclusion/name_pattern.h"

namespace engine {

class ExclusionRules {
 public:
  // Compiles rule and adds it; false when it cannot be used (empty, a "\" alone, an empty name,
  // "." or "..", a character no path name holds), with why in reason, in the user's words.
  bool Add(std::string_view rule, std::string& reason);
  bool Empty() const { return rules_.empty(); }

  // Whether a path below the root, its names joined by "\" ("a\Thumbs.db"), is left out as a
  // file (or with directory, as a directory): by a rule on itself or on a directory above it.
  // Goes down from the root as a scan does; for single looks, a scan keeps an ExclusionCursor.
  bool Excludes(std::string_view relativePath, bool directory) const;

 private:
  friend class ExclusionCursor;
  struct Rule {
    std::vector<NamePattern> names;  // from the outermost down
    bool anchored;
    bool directories;
  };
  std::vector<Rule> rules_;
};

// What a scan is given of the rules: a copy is taken when the scan starts. How many entries a scan
// under rules left out is told to onExcluded (when set, and it must throw nothing) at the scan's
// end, on the user-interface thread.
struct ScanExclusions {
  ExclusionRules rules;
  std::function<void(int)> onExcluded;
};

}  // namespace engine
