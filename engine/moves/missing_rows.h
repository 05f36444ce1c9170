#pragma once
// Which rows of the source list have no file on the target, read from one listing per target
// directory that may lack one (a look per file only where the system lists no cheaper): with
// nothing changed on the source, two looks per directory are all that either drive is asked
// besides the pass's own looks. Thread contract: one thread, with walks of its own.
#include <functional>
#include <string>
#include <vector>

#include "engine/rows/row_snapshot.h"
#include "platform/walking/path_walk.h"

namespace engine {

struct MissingRows {
  std::vector<int> rows;             // in the list's order
  std::vector<std::string> folders;  // below the root ("a\b\"), standing nowhere on the target
};

// The rows of rows below sourceRoot that the target, under targetRoot, does not hold under their
// name (letter case aside: a name in another case is the case plan's). A directory that cannot be
// reached or listed counts as holding everything, and so does one whose source directory last
// changed before it did (the pass that mirrored the change wrote into it later); a target root
// that does not stand leaves nothing that could be moved: no rows then. Ends early, with what
// it has, once stopped says so.
MissingRows FindMissingRows(platform::PathWalk& source, platform::PathWalk& target,
                            const RowSnapshot& rows, const std::string& sourceRoot,
                            const std::string& targetRoot, const std::function<bool()>& stopped);

}  // namespace engine
