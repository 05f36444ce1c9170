/*
 * Renames on the target drive what matches rows missing there, and tells which rows were moved and
 * from where. RenameMoved runs from cheap to costly: the missing rows first, then the source's
 * sizes and stamps, then the scan of the target for spare entries, and it returns empty as soon as
 * a step leaves nothing to match. MatchMoves pairs the two sides, and each rename that succeeds is
 * translated back into rows. Place k in missing.rows and in sides.missing is the same file
 * throughout, so neither may be sorted or filtered alone.
 */
#include "engine/moves/move_detection.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/moves/missing_rows.h"
#include "engine/moves/move_match.h"
#include "engine/moves/spare_entries.h"
#include "engine/paths/paths.h"
#include "engine/paths/probes.h"
#include "platform/walking/entry_move.h"
#include "platform/walking/letter_case.h"
#include "platform/walking/path_walk.h"

namespace engine {

std::string MovedText(std::string_view from) { return "spostato da " + std::string(from); }

void ShowMoved(TextList& listCopiati, const std::vector<MovedRow>& moved) {
  for (const MovedRow& row : moved) listCopiati.AddWithReason(row.target, MovedText(row.from));
  listCopiati.RepaintNow();
}

namespace {

// The source's side of the rows missing on the target, with their sizes and stamps.
std::vector<MoveFile> SourceFiles(platform::PathWalk& source, const RowSnapshot& rows,
                                  const MissingRows& missing, const std::string& sourceRoot) {
  std::vector<MoveFile> files;
  files.reserve(missing.rows.size());
  platform::FileEntry entry;
  for (const int row : missing.rows) {
    const std::string_view path = rows.Row(row);
    const bool found = FindEntry(source, path, entry);
    // A row not found on the source still gets its place, to keep the places in step with
    // missing.rows. Its plain is false, so matching reads neither its size nor its stamp, and
    // gives up a folder that holds it.
    files.push_back(MoveFile{
        .path = std::string(path.substr(sourceRoot.size())),
        .size = entry.Bytes(),
        .time = entry.time,
        .plain = found && (entry.attributes & (platform::kDirectory | platform::kSystem)) == 0});
  }
  return files;
}

bool Large(const MoveFile& file) { return file.plain && file.size >= kRenamedFileLeast; }

// The folded paths below the root of every row, for the target's entries to be told by.
std::unordered_set<std::string> ListedPaths(const RowSnapshot& rows, const std::string& root) {
  std::unordered_set<std::string> listed;
  for (int row = 0; row < rows.Count(); ++row) {
    const std::string_view path = rows.Row(row);
    // Folded and cut at the root, so that a target path in another letter case is still recognised
    // as listed.
    if (path.starts_with(root)) listed.insert(platform::FoldedName(path.substr(root.size())));
  }
  return listed;
}

}  // namespace

std::vector<MovedRow> RenameMoved(const platform::DriveTable& drives, const RowSnapshot& rows,
                                  const MoveDetection& detection, const std::string& driveTRG,
                                  const ExclusionRules& rules, platform::HandleBudget& handles,
                                  const std::function<bool()>& stopped) {
  const std::string& sourceRoot = detection.sourceRoot;
  if (rows.Count() == 0 || sourceRoot.empty() || driveTRG.empty()) return {};
  const std::string targetRoot = PathOnDrivePrefixing(sourceRoot, driveTRG);
  platform::PathWalk target(drives, &handles);
  platform::PathWalk source(drives, &handles);
  const MissingRows missing =
      FindMissingRows(source, target, rows, sourceRoot, targetRoot, stopped);
  if (missing.rows.empty() || stopped()) return {};
  MoveSides sides;
  sides.missingFolders = missing.folders;
  // The source is looked at before the target is read only where its sizes decide the read.
  const bool due = detection.trigger == MoveTrigger::AnyMissing || !missing.folders.empty();
  // Reached only under FolderOrLargeFile with no folder missing whole: if just three files of 10
  // KB are missing, the scan of the target is spared and they are left to the copy.
  if (!due) {
    sides.missing = SourceFiles(source, rows, missing, sourceRoot);
    if (std::none_of(sides.missing.begin(), sides.missing.end(), Large) || stopped()) return {};
  }
  SpareEntries spare = FindSpareEntries(target, source, ListedPaths(rows, sourceRoot), sourceRoot,
                                        targetRoot, rules, stopped);
  // Nothing on the target without a source counterpart: nothing can have been moved there.
  if (stopped() || spare.files.empty()) return {};
  if (due) sides.missing = SourceFiles(source, rows, missing, sourceRoot);
  if (stopped()) return {};
  sides.spare = std::move(spare.files);
  sides.spareFolders = std::move(spare.folders);

  // The keys are views into the paths of sides.missing, which must not change from here on.
  std::unordered_map<std::string_view, std::size_t> missingAt;  // path below the root -> place
  for (std::size_t k = 0; k < sides.missing.size(); ++k)
    missingAt.emplace(sides.missing[k].path, k);
  std::vector<std::pair<int, MovedRow>> moved;
  // The old path is the new one with the move's head exchanged: for "vecchio\" to "nuovo\", the
  // file "nuovo\b\c.txt" keeps "b\c.txt" and came from "vecchio\b\c.txt". For a file move the rest
  // is empty.
  const auto noteMoved = [&](const Move& move, std::size_t k) {
    const std::string& below = sides.missing[k].path;
    moved.emplace_back(
        missing.rows[k],
        MovedRow{targetRoot + below, targetRoot + move.from + below.substr(move.to.size())});
  };
  for (const Move& move : MatchMoves(sides)) {
    // Leaves the loop, not the function: renames already made must still be reported.
    if (stopped()) break;
    std::string reason;
    // One that fails leaves its rows to the copy and its old entries to the orphan search.
    if (!platform::MoveEntry(target, targetRoot + move.from, targetRoot + move.to, reason)) {
      continue;
    }
    if (!move.to.ends_with('\\')) {
      noteMoved(move, missingAt.at(move.to));
      continue;
    }
    // One folder rename moves every missing row below it, so each gets its own entry.
    for (std::size_t k = 0; k < sides.missing.size(); ++k) {
      if (sides.missing[k].path.starts_with(move.to)) noteMoved(move, k);
    }
  }
  // Moves come in the order of their new paths; sorting by row number restores the list's order.
  std::sort(moved.begin(), moved.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<MovedRow> rowsMoved;
  rowsMoved.reserve(moved.size());
  for (auto& [row, movedRow] : moved) rowsMoved.push_back(std::move(movedRow));
  return rowsMoved;
}

}  // namespace engine
