#pragma once
// The update pass's first stage when the switch is on: the folders and files moved or renamed on
// the source are renamed so on the target, where a copy would otherwise begin again under the new
// name and the old one stay behind as orphans. Nothing is copied, deleted or kept as a version
// here: a move that cannot be made leaves both entries as they were, for the pass to copy and the
// orphan search to find. Thread contract: the pass's own thread.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exclusion/exclusion_rules.h"
#include "engine/host/job_window.h"
#include "engine/moves/move_switch.h"
#include "engine/rows/row_snapshot.h"
#include "platform/drives/drive_table.h"
#include "platform/system/handle_budget.h"

namespace engine {

// A row of the source list whose target was renamed into place.
struct MovedRow {
  std::string target;  // its target path now
  std::string from;    // the target path it had
};

// What a moved row's tooltip in the copied list says: "spostato da g:\usr\vecchio\a.txt".
std::string MovedText(std::string_view from);

// Puts the moved rows into the copied list, each with its tooltip. On the user-interface thread.
void ShowMoved(TextList& listCopiati, const std::vector<MovedRow>& moved);

// Renames on the target drive text driveTRG (used as a prefix, as the pass does) what matches
// (MatchMoves) among the rows of rows missing there and the target's entries without a source
// counterpart. The target is read only when detection's trigger finds a reason. The moved rows,
// in the list's order. Ends early, at the next entry, once stopped says so.
std::vector<MovedRow> RenameMoved(const platform::DriveTable& drives, const RowSnapshot& rows,
                                  const MoveDetection& detection, const std::string& driveTRG,
                                  const ExclusionRules& rules, platform::HandleBudget& handles,
                                  const std::function<bool()>& stopped);

}  // namespace engine
