#pragma once
// The tree scan: every file under a root, at any depth, into a sorted list; and the two read
// commands. Thread contract: commands and constructor on the user-interface thread; the scan on
// its own thread, reaching the list and the status bar only through hand-overs.
#include <string>
#include <vector>

#include "engine/exclusion/exclusion_cursor.h"
#include "engine/exclusion/exclusion_rules.h"
#include "engine/host/TThread.h"
#include "engine/host/job_controls.h"
#include "engine/host/progress_pace.h"
#include "platform/walking/path_walk.h"

namespace engine {

class TSearchThread final : public TThread {
 public:
  // A scan of root (a directory text ending in a backslash) into list, for the host to start.
  TSearchThread(std::string root, TextList& list, const JobFrame& frame);
  ~TSearchThread() override;

 private:
  void Execute() override;
  void ListFiles(const std::string& dir);
  void ScanSubdirs(const std::string& dir);
  // Hands the rows found since the last hand-over to the window, with the count when showProgress;
  // false when the job is to stop.
  bool HandOverRows(bool showProgress);

  TextList& FList;
  std::string FMask;
  std::string FRoot;
  JobFrame frame_;
  // The job's own copy of the exclusion rules, taken at its start, and how it reports them.
  ScanExclusions exclusions_;
  ExclusionCursor cursor_{exclusions_.rules};  // what the rules leave out where the scan is
  int excluded_ = 0;                           // entries the rules left out so far
  platform::PathWalk walk_;  // follows the scan down the tree, its directories kept open
  int found_ = 0;            // files listed so far
  // Listed, not yet handed over.
  std::vector<std::string> foundRows_;
  ProgressPace pace_;
};

// "Leggi Sorgente": empties the five lists, keeps editSrc as the root of the last scan and scans
// it into the source list.
void LeggiSRCClick(const JobControls& controls, const std::string& editSrc,
                   std::string& lastScanRoot);

// "Leggi Destinazione": the source directory on the target drive becomes the root of the last
// scan (empty, so nothing is found, when either text is empty); empties the target list only and
// scans that root into it.
void LeggiTRGClick(const JobControls& controls, const std::string& editSrc,
                   const std::string& editTrg, std::string& lastScanRoot);

}  // namespace engine
