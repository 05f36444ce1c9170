#pragma once
// The five steps of the cycle, in order, on lists that show nothing: the same commands and jobs
// as the window's, served by the loop-free host on the calling thread.
// Thread contract: created and run on the thread that created the host.
#include <cstdint>
#include <string>
#include <vector>

#include "batch/command_line.h"
#include "batch/progress_report.h"
#include "engine/exclusion/exclusion_rules.h"
#include "engine/host/job_controls.h"
#include "engine/host/loop_free_job_host.h"
#include "engine/jobs/versions_run.h"
#include "engine/rows/row_list.h"
#include "platform/drives/drive_table.h"
#include "platform/runs/run_record.h"

namespace batch {

struct CycleChoice {
  std::string editSrc;  // the source directory text, "d:\usr\"
  std::string editTrg;  // the target drive text, "g"
  bool cancellaSeCopiati = true;
  bool deleteOrphans = false;
  engine::ExclusionRules exclusions;  // what both scans leave out
  int versionDays = 0;                // 0: no versions
  DeletionLimit maxDelete;            // the brake on the deletion
  bool targetWasMounted = false;      // a volume was mounted at its root at the last mirror
};

// What the summary and the run's record tell.
struct CycleCounts : platform::RunCounts {
  bool braked = false;   // the deletion did not run: it would have deleted more than the limit
  int linksNotHeld = 0;  // failed rows: symbolic links onto a drive that holds none
};

class BatchCycle {
 public:
  BatchCycle(const platform::DriveTable& drives, engine::LoopFreeJobHost& host,
             ProgressReport& report);
  BatchCycle(const BatchCycle&) = delete;
  BatchCycle& operator=(const BatchCycle&) = delete;

  // Runs the steps until the last one or until one of them did not end: a closed host (a request
  // to end) or a job that failed. True when every step ended.
  bool Run(const CycleChoice& choice);

  const CycleCounts& Counts() const { return counts_; }
  const engine::TextList& Copied() const { return listBoxCopiati_; }
  const engine::TextList& Orphans() const { return listBoxDaCancellare_; }
  const std::vector<std::string>& ErrorRows() const { return errorRows_; }
  // The versions of the run: off, or the run folder that the update pass and the deletion used.
  const engine::VersionsRun& Versions() const { return versions_; }

 private:
  // A job step: start begins it, the hand-overs are served to its end. True when it ended (its
  // NextStep ran) without a failure.
  bool RunJobStep(const char* name, const std::function<void()>& start);
  void AddError(const std::string& row, const std::string& reason);
  // A request to end came (or the host closes): no further step or row is begun.
  bool Stopping() const { return host_.Closing() || host_.StopRequested(); }
  // A scan step's outcome: its files, and with exclusion rules the entries it left out.
  std::string ScanOutcome(int files) const;
  // What the update pass wrote, and how fast over the step: "2,0 GB, 78,5 MB/s".
  std::string CopiedBytesText() const;
  // The brake: whether the deletion stays within the limit; when not, says so on the error output.
  bool WithinDeletionLimit(const CycleChoice& choice);

  engine::LoopFreeJobHost& host_;
  ProgressReport& report_;
  std::string errorHeading_;  // what the error output puts before an error row of this step
  std::vector<std::string> errorRows_;
  int nextSteps_ = 0;
  CycleCounts counts_;
  engine::ScanExclusions exclusions_;
  int lastExcluded_ = 0;           // by the last scan
  std::uint64_t bytesCopied_ = 0;  // by the update pass
  engine::VersionsRun versions_;

  engine::RowList listBoxSRC_{engine::RowList::Order::Sorted};
  engine::RowList listBoxTRG_{engine::RowList::Order::Sorted};
  engine::RowList listBoxCopiati_{engine::RowList::Order::AsAdded};
  engine::RowList listBoxError_;
  engine::RowList listBoxDaCancellare_{engine::RowList::Order::AsAdded};
  class Caption final : public engine::CounterLabel {
   public:
    void SetCaption(const std::string&) override {}
  } captions_;
  engine::JobControls controls_;
};

}  // namespace batch
