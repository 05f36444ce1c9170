/*
 * Runs the steps of a mirror cycle one after another on the calling thread, with the lists filled
 * by one step serving the next. Run starts each engine command through RunJobStep, which serves
 * the host until the job is over and tells whether the step ended. Run copies list sizes into
 * counts_ before it looks at that answer, so a run cut short still has figures to report. Error
 * rows reach AddError through the error list's callback and pile up in errorRows_, apart from the
 * list itself. Before deleting, WithinDeletionLimit makes a dry count and can hold the deletion
 * back.
 */
#include "batch/batch_cycle.h"

#include <ctime>

#include "engine/jobs/Flist.h"
#include "engine/jobs/Orfani.h"
#include "engine/jobs/Trovasco.h"
#include "engine/jobs/orphan_deletion.h"
#include "engine/update/copy_progress_text.h"
#include "platform/copying/copy_failure_text.h"
#include "platform/walking/path_walk.h"

namespace batch {

// controls_ is the last member declared in the class, so the lists, the exclusions and the caption
// it is given are constructed before it. The callbacks capture this, so the object must stay where
// it was built.
BatchCycle::BatchCycle(const platform::DriveTable& drives, engine::LoopFreeJobHost& host,
                       ProgressReport& report)
    : host_(host),
      report_(report),
      listBoxError_(
          engine::RowList::Order::AsAdded,
          [this](const std::string& row, const std::string& reason) { AddError(row, reason); }),
      controls_{engine::JobFrame{host, drives, report, [this] { ++nextSteps_; }, &exclusions_},
                listBoxSRC_,
                listBoxTRG_,
                listBoxCopiati_,
                listBoxError_,
                listBoxDaCancellare_,
                captions_,
                captions_,
                captions_} {
  // What the target cannot keep goes with the errors, without being one of the run's failures.
  controls_.frame.driveNote = [this](const std::string& note) { report_.Error(note); };
  // The figure is assigned, not added, so a report must carry the total so far.
  controls_.frame.bytesCopied = [this](std::uint64_t bytes) { bytesCopied_ = bytes; };
  // counts_.excluded adds up over both scans while lastExcluded_ holds the latest one: 3 entries
  // left out of the source and 2 of the target give 5 and 2.
  exclusions_.onExcluded = [this](int excluded) {
    lastExcluded_ = excluded;
    counts_.excluded += excluded;
  };
}

// A step time of zero leaves the speed out, which avoids the division.
std::string BatchCycle::CopiedBytesText() const {
  const double seconds = report_.StepTime().count();
  std::string text = engine::BytesText(bytesCopied_);
  if (seconds > 0) text += ", " + engine::SpeedText(static_cast<double>(bytesCopied_) / seconds);
  return text;
}

// With rules in force a scan that left nothing out still says "0 esclusi"; a negative count means
// there are no rules.
std::string BatchCycle::ScanOutcome(int files) const {
  std::string outcome = std::to_string(files) + " file";
  if (counts_.excluded >= 0) outcome += ", " + std::to_string(lastExcluded_) + " esclusi";
  return outcome;
}

// The row is stored bare; the heading and the reason go only to the error output.
void BatchCycle::AddError(const std::string& row, const std::string& reason) {
  errorRows_.push_back(row);
  if (reason.starts_with(platform::kNoLinksText)) ++counts_.linksNotHeld;
  report_.Error(errorHeading_ + row + (reason.empty() ? "" : " (" + reason + ")"));
}

bool BatchCycle::RunJobStep(const char* name, const std::function<void()>& start) {
  if (Stopping()) return false;
  report_.BeginStep(name);
  const int nextStepsBefore = nextSteps_;
  const std::size_t failuresBefore = host_.ReportedErrors().size();
  start();
  // The condition only drives the progress display: it returns false each time, so it is left to
  // the host to decide when the job is over.
  host_.RunUntil([this] {
    report_.Tick();
    return false;
  });
  const std::vector<std::string>& failures = host_.ReportedErrors();
  // Reported errors pile up in the host across steps, so only those past the earlier count belong
  // to this one.
  for (std::size_t k = failuresBefore; k < failures.size(); ++k) {
    report_.Error(std::string(name) + ": " + failures[k]);
  }
  // A job that stops short without reporting a failure is caught by the unchanged nextSteps_.
  return nextSteps_ > nextStepsBefore && failures.size() == failuresBefore && !Stopping();
}

bool BatchCycle::Run(const CycleChoice& choice) {
  controls_.frame.targetWasMounted = choice.targetWasMounted;
  exclusions_.rules = choice.exclusions;
  // -1 marks a cycle without rules, 0 one whose rules have left nothing out yet.
  counts_.excluded = choice.exclusions.Empty() ? -1 : 0;
  // Handed to both scan commands, so it has to outlive the steps between them.
  std::string lastScanRoot;
  // Each step's counts are what its lists hold, also when a stop ended it early.
  const bool scanned = RunJobStep(
      "Leggi Sorgente", [&] { engine::LeggiSRCClick(controls_, choice.editSrc, lastScanRoot); });
  counts_.read = listBoxSRC_.Count();
  if (!scanned) return false;
  report_.EndStep(ScanOutcome(counts_.read));

  errorHeading_ = "NON Copiato: ";
  const bool updated = RunJobStep("Esegui Aggiornamento", [&] {
    // The deletion step uses this same versions_, so replaced and deleted files share one run
    // folder.
    versions_ = engine::StartVersionsRun(controls_.frame.drives, choice.editTrg, choice.versionDays,
                                         std::time(nullptr));
    engine::ConfrontaClick(controls_, choice.editTrg, choice.cancellaSeCopiati, versions_);
  });
  counts_.copied = listBoxCopiati_.Count();
  counts_.failed = static_cast<int>(errorRows_.size());
  if (!updated) return false;
  report_.EndStep(std::to_string(counts_.copied) + " copiati, " + std::to_string(counts_.failed) +
                  " non copiati, " + CopiedBytesText());
  // Without this the rows that fail in the deletion would be announced as not copied.
  errorHeading_.clear();

  if (!RunJobStep("Leggi Destinazione", [&] {
        engine::LeggiTRGClick(controls_, choice.editSrc, choice.editTrg, lastScanRoot);
      })) {
    return false;
  }
  report_.EndStep(ScanOutcome(listBoxTRG_.Count()));

  // The search empties the error list; the run keeps the update's failures all the same.
  const bool searched = RunJobStep("Ricerca Orfani da cancellare",
                                   [&] { engine::CercaOrfaniTRGClick(controls_, choice.editSrc); });
  counts_.orphans = listBoxDaCancellare_.Count();
  if (!searched) return false;
  report_.EndStep(std::to_string(counts_.orphans) + " orfani");

  if (!choice.deleteOrphans) {
    report_.Line("Cancella Files Orfani: non eseguito senza --delete-orphans");
    return true;
  }
  // Holding the deletion back still counts as a finished cycle; the caller learns of it from
  // counts_.braked.
  if (!WithinDeletionLimit(choice)) return true;
  const std::size_t errorsBefore = errorRows_.size();
  const bool deleted = RunJobStep("Cancella Files Orfani", [&] {
    engine::CancellaOrfaniTRGClick(controls_, choice.editSrc, versions_);
  });
  const int notDeleted = static_cast<int>(errorRows_.size() - errorsBefore);
  counts_.failed = static_cast<int>(errorRows_.size());
  // With 10 orphans found, 3 rows still listed afterwards and 1 new error row: 7 deleted, 2 kept
  // by the guard, 1 not deleted.
  counts_.deleted = counts_.orphans - listBoxDaCancellare_.Count();
  counts_.keptByGuard = listBoxDaCancellare_.Count() - notDeleted;
  if (!deleted) return false;
  report_.EndStep(std::to_string(counts_.deleted) + " cancellati, " +
                  std::to_string(counts_.keptByGuard) + " lasciati, " + std::to_string(notDeleted) +
                  " non cancellati");
  return true;
}

}  // namespace batch

namespace batch {

bool BatchCycle::WithinDeletionLimit(const CycleChoice& choice) {
  if (choice.maxDelete.Off()) return true;
  // Counted as the deletion decides, so the orphans its guard keeps do not count.
  platform::PathWalk walk(controls_.frame.drives);
  int deleting = 0;
  for (int row = 0; row < listBoxDaCancellare_.Count(); ++row) {
    // Each row is two looks: a stop meanwhile ends the count, and nothing is deleted.
    if (Stopping()) return false;
    // Filled in by OrphanMayGo; the count needs only its return value.
    bool sourceDirExists = false;
    if (engine::OrphanMayGo(walk, listBoxDaCancellare_.Row(row), choice.editSrc, sourceDirExists)) {
      ++deleting;
    }
  }
  const int targetRows = listBoxTRG_.Count();
  if (choice.maxDelete.Allows(deleting, targetRows)) return true;
  // Only the message uses this figure; Allows has already decided. The division rounds down: 50%
  // of 301 rows is 150. The wider type keeps value times rows from overflowing an int.
  const long long limit = choice.maxDelete.percent
                              ? static_cast<long long>(choice.maxDelete.value) * targetRows / 100
                              : choice.maxDelete.value;
  counts_.braked = true;
  report_.Error(
      "Cancella Files Orfani: non eseguito, nessun orfano cancellato: " + std::to_string(deleting) +
      " da cancellare, oltre il limite di " + std::to_string(limit) + " (--max-delete " +
      choice.maxDelete.Text() + " di " + std::to_string(targetRows) + " file della destinazione)");
  return false;
}

}  // namespace batch
