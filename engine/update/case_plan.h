#pragma once
// The update pass onto a target that ignores letter case, from a source that tells case apart.
// Before any copy: of the names in one source directory that differ only in case, the one that
// already stands on the target (else the first in the rows' order) is mirrored and each other
// one's rows fail, on every pass, so that none replaces another; then every name below the
// rows' common directory that stands on the target in another case is renamed to the source's,
// so that a rename on the source is no copy, no version and no orphan. A file of another case
// and another size there is taken for another file's backup: it keeps its name, and the row's
// copy replaces it.
// Thread contract: made and read on the pass's thread.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/paths/folded_names.h"
#include "engine/rows/row_snapshot.h"
#include "engine/update/row_looks.h"
#include "platform/walking/path_walk.h"

namespace engine {

class CasePlan {
 public:
  // Plans over rows, whose target paths targetOf makes, renaming on the target through walk;
  // stops early once stopRequested.
  CasePlan(platform::PathWalk& walk, const RowSnapshot& rows,
           const std::function<std::string(std::string_view)>& targetOf,
           const std::function<bool()>& stopRequested);

  // Why row is not to be handled (a name that cannot stand beside another, a rename that
  // failed); nullptr when it is.
  const std::string* Refusal(int row) const;

  // The look at row's target as the pass is to weigh it: one that stands for another file's
  // backup does not count as current, whatever its time stamp.
  RowLook TargetLook(int row, const RowLook& look) const;

 private:
  // The names that differ only in case in one directory, as the rows hold them.
  struct Names {
    int row = 0;  // the first row that holds the name, and where in it
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::string> spellings;  // more than one when they clash, in the rows' order
    std::string mirrored;                // of those, the one that is mirrored
  };
  using Groups = std::unordered_map<std::size_t, Names>;

  void FindClashes(Groups& groups) const;
  void ChooseMirrored(platform::PathWalk& walk, Groups& groups,
                      const std::function<std::string(std::string_view)>& targetOf);
  void RefuseClashing(const Groups& groups);
  void RenameToSource(platform::PathWalk& walk,
                      const std::function<std::string(std::string_view)>& targetOf);
  // The group of the name of row between begin and end, when it is that name's.
  const Names* GroupOf(const Groups& groups, std::string_view row, std::size_t begin,
                       std::size_t end) const;
  bool Stopped(int row) const;

  const RowSnapshot& rows_;
  const std::function<bool()> stopRequested_;
  std::size_t common_ = 0;  // the rows' common directory ends before this
  FoldedNames names_;
  std::unordered_map<int, std::string> refused_;
  std::unordered_set<int> otherFiles_;  // rows whose target stands for another file
};

}  // namespace engine
