/*
 * Turns the stored run records into one printed line per target and a single exit status.
 * PrintBatchStatus reads the records and passes the usable ones to StatusLine for their text. Both
 * ask NeedsAttention with the same arguments, so the warning on a line and the failing status
 * agree.
 */
#include "batch/batch_status.h"

#include <string>

#include "batch/output_text.h"
#include "platform/runs/run_record.h"

namespace batch {
namespace {

std::string StatusLine(const platform::RunRecord& record, std::time_t now, int maxAgeDays) {
  const platform::RunCounts& counts = record.counts;
  std::string line = std::string(1, record.target) + ": ultimo ciclo " +
                     platform::LocalDateTimeText(record.started);
  if (!record.source.empty()) line += ", sorgente " + record.source;
  line += ", " + platform::OutcomeText(record);
  // A run that ended in a usage error shows its reason, if one was kept, in place of the file
  // counts.
  if (record.status == platform::kUsageError) {
    if (!record.failure.empty()) line += " (" + record.failure + ")";
  } else {
    line += " (" + std::to_string(counts.read) + " letti, " + std::to_string(counts.copied) +
            " copiati, " + std::to_string(counts.failed) + " errori, " +
            std::to_string(counts.orphans) + " orfani, " + std::to_string(counts.deleted) +
            " cancellati)";
  }
  if (!record.listsDirectory.empty()) line += ", liste in " + record.listsDirectory;
  // Zero in lastSuccess stands for a target without a successful run so far.
  line += record.lastSuccess != 0
              ? "; ultimo riuscito " + platform::LocalDateTimeText(record.lastSuccess)
              : "; nessun ciclo riuscito";
  if (platform::NeedsAttention(record, now, maxAgeDays)) line += " -- DA CONTROLLARE";
  return line + "\n";
}

}  // namespace

int PrintBatchStatus(const std::string& stateDirectory, std::time_t now, int maxAgeDays,
                     std::FILE* out) {
  const auto records = platform::ReadRunRecords(stateDirectory);
  // Nothing recorded counts as a failure, so a monitor does not take silence for success.
  if (records.empty()) {
    Write(out, "Nessun ciclo registrato in " + stateDirectory + "\n");
    return platform::kSomeRowsFailed;
  }
  // The status only goes from good to bad: one troubled target decides it, and the remaining
  // targets are still printed.
  int status = platform::kAllDone;
  for (const platform::StoredRunRecord& stored : records) {
    // A record that the program did not write as it stands (damaged, edited) tells nothing.
    if (!stored.record) {
      Write(out, std::string(1, stored.target) + ": nessun registro usabile in " + stored.path +
                     " -- DA CONTROLLARE\n");
      status = platform::kSomeRowsFailed;
      continue;
    }
    Write(out, StatusLine(*stored.record, now, maxAgeDays));
    if (platform::NeedsAttention(*stored.record, now, maxAgeDays)) {
      status = platform::kSomeRowsFailed;
    }
  }
  return status;
}

}  // namespace batch
