/*
 * Times the update pass of two windows that work on the same source and target, so each pass
 * starts from what the one before left, whichever window ran it. CompareMoves sets the order:
 * first copy, unchanged rounds, a rename with moves on, then another with moves off. TimedPass
 * runs one full cycle and checks the window's lists before its time counts; a wrong result throws
 * and ends the comparison.
 */
#include "moves_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "ui/controls/list_box.h"

namespace bench {
namespace {

// Needs at least one value, so CompareMoves needs at least one round. With an even count it takes
// the upper of the two middle values: of four, the one at index 2, the third smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void Expect(bool holds, const std::string& what) {
  if (!holds) throw std::runtime_error("wrong result: " + what);
}

// A whole cycle of the window, its update pass timed; the deletion leaves the old copy of a
// folder renamed without moves on (its source folder is gone).
double TimedPass(WindowDriver& window, int copied, int moved, const char* what) {
  TForm1& form = window.Form();
  window.ClickUntilNextStep(form.LeggiSRC);
  // Writes out what earlier steps left in memory, so that the timed pass does not share the disk
  // with it.
  sync();
  const double seconds = window.ClickUntilNextStep(form.Confronta).seconds;
  int marked = 0;
  for (int k = 0; k < form.ListBoxCopiati->Count(); ++k) {
    // A row with a reason counts as a move, one without as a plain copy.
    if (!form.ListBoxCopiati->Reason(k).empty()) ++marked;
  }
  // Both counts must fit: after a rename with moves on, every file has a row and every row a
  // reason; with nothing changed there are no rows at all.
  Expect(form.ListBoxCopiati->Count() == copied + moved && marked == moved,
         std::string(what) + ": " + std::to_string(form.ListBoxCopiati->Count()) +
             " rows copied, " + std::to_string(marked) + " of them moved");
  Expect(form.ListBoxError->Count() == 0, std::string(what) + ": some files failed");
  // The rest of the cycle runs outside the timing but cannot be left out: it deletes orphans from
  // the target, which the next pass then starts from.
  for (QPushButton* step : {form.LeggiTRG, form.CercaOrfaniTRG, form.CancellaOrfaniTRG}) {
    window.ClickUntilNextStep(step);
  }
  sync();
  return seconds;
}

void Rename(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) throw std::runtime_error("rename " + from);
  sync();
}

}  // namespace

MoveFigures CompareMoves(const platform::DriveTable& drives, const std::string& scratch,
                         const TreeShape& shape, const QString& programDirectory, int rounds) {
  for (const char* dir : {"/c", "/src", "/dst", "/src/usr", "/off"}) {
    if (mkdir((scratch + dir).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + scratch);
  }
  const std::string album = scratch + "/src/usr/album";
  BuildTree(album, shape);
  sync();
  WindowDriver on(drives, scratch + "/TROVASCO32.INI", programDirectory, "RilevaSpostamenti=1\n");
  // Its settings file lies in a directory of its own, so the two windows' settings stay apart
  // although they share the drives.
  WindowDriver off(drives, scratch + "/off/TROVASCO32.INI", programDirectory);
  const int files = static_cast<int>(shape.files);
  MoveFigures figures;
  figures.firstCopy = TimedPass(on, files, 0, "first copy");
  std::vector<double> onTimes, offTimes;
  // In turns, each window first every other round: the first of two passes meets the disk as
  // the cycle before left it.
  for (int round = 0; round < rounds; ++round) {
    for (const bool movesOn : {round % 2 == 0, round % 2 != 0}) {
      (movesOn ? onTimes : offTimes)
          .push_back(
              TimedPass(movesOn ? on : off, 0, 0,
                        movesOn ? "nothing changed, moves on" : "nothing changed, moves off"));
    }
  }
  figures.unchangedOn = Median(onTimes);
  figures.unchangedOff = Median(offTimes);
  Rename(album, album + "-2026");
  figures.moved = TimedPass(on, 0, files, "renamed, moves on");
  // A pass that copied the folder under its new name would leave the old one behind, so its
  // absence is checked as well as the new copy's content.
  Expect(access((scratch + "/dst/usr/album").c_str(), F_OK) != 0,
         "the old copy is still on the target");
  std::string difference;
  Expect(IsTrueCopy(album + "-2026", scratch + "/dst/usr/album-2026", difference), difference);
  Rename(album + "-2026", album + "-copia");
  // The same kind of rename without moves: every file is expected to be copied again, with no row
  // marked as moved.
  figures.copiedAgain = TimedPass(off, files, 0, "renamed, moves off");
  return figures;
}

}  // namespace bench
