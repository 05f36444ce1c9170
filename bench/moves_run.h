#pragma once
// The update pass with moves on, against the same pass without: a folder renamed on the source
// is renamed on the target instead of copied again, and with nothing missing on the target the
// switch costs nothing the figures show. Two windows over one pair of drives, one with
// RilevaSpostamenti=1. User-interface thread only.
#include <string>

#include "bench_tree.h"
#include "platform/drives/drive_table.h"
#include "window_driver.h"

namespace bench {

struct MoveFigures {
  double firstCopy = 0;     // the folder's first copy, seconds
  double moved = 0;         // the pass after the folder was renamed, with moves on
  double copiedAgain = 0;   // the pass after it was renamed once more, with moves off
  double unchangedOn = 0;   // median of the passes with nothing changed, moves on
  double unchangedOff = 0;  // the same, moves off
};

// Builds the tree of shape in d:\usr\album\ (scratch/src/usr/album), mirrors it, then times the
// passes; rounds passes with nothing changed in each window, in turns. Throws when a pass copies
// or renames other than it should.
MoveFigures CompareMoves(const platform::DriveTable& drives, const std::string& scratch,
                         const TreeShape& shape, const QString& programDirectory, int rounds);

}  // namespace bench
