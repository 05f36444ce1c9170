/*
 * Keeps a stack of levels, one per depth. Entering a directory works out which rules can still
 * match there, and the two queries then compare only those rules' last names. Each Enter needs its
 * Leave before a sibling is entered.
 */
#include "engine/exclusion/exclusion_cursor.h"

namespace engine {

ExclusionCursor::ExclusionCursor(const ExclusionRules& rules) : rules_(rules), levels_(1) {
  FindLiveRules();
}

void ExclusionCursor::Enter(std::string_view name) {
  if (names_.size() <= depth_) names_.emplace_back();
  names_[depth_].assign(name);
  ++depth_;
  if (levels_.size() <= depth_) levels_.emplace_back();
  FindLiveRules();
}

void ExclusionCursor::Leave() {
  // Nothing is recomputed: the parent's level still stands at its depth. At the root this does
  // nothing.
  if (depth_ > 0) --depth_;
}

void ExclusionCursor::FindLiveRules() {
  Level& level = levels_[depth_];
  level.files.clear();
  level.directories.clear();
  for (const Rule& rule : rules_.rules_) {
    // The names above the rule's last one stand for the current directory's last names (its
    // whole path below the root, for an anchored rule).
    const std::size_t above = rule.names.size() - 1;
    // Also keeps the unsigned subtraction below from wrapping. For a\b\c, above is 2; in x\a\b,
    // depth 3, first is 1, so a and b are compared with names_[1] and names_[2].
    if (rule.anchored ? depth_ != above : depth_ < above) continue;
    const std::size_t first = depth_ - above;
    bool live = true;
    for (std::size_t k = 0; k < above && live; ++k) live = rule.names[k].Matches(names_[first + k]);
    if (live) (rule.directories ? level.directories : level.files).push_back(&rule);
  }
}

bool ExclusionCursor::LastNameMatches(const std::vector<const Rule*>& live, std::string_view name) {
  for (const Rule* rule : live) {
    if (rule->names.back().Matches(name)) return true;
  }
  return false;
}

bool ExclusionCursor::ExcludesFile(std::string_view name) const {
  return LastNameMatches(levels_[depth_].files, name);
}

bool ExclusionCursor::ExcludesDirectory(std::string_view name) const {
  return LastNameMatches(levels_[depth_].directories, name);
}

}  // namespace engine
