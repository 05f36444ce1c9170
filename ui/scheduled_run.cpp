// The last scheduled run of the chosen target, as the batch mode left it: a mirror that stopped
// working is seen at the next start of the window.
#include <QLineEdit>
#include <ctime>

#include "platform/drives/drive_table.h"
#include "platform/runs/run_record.h"
#include "ui/controls/status_panels.h"
#include "ui/test.h"

void TForm1::ShowLastScheduledRun() {
  const std::string target = EditText(EditTrg);
  if (environment_.stateDirectory.empty() || target.empty()) return;
  const auto record = platform::ReadRunRecord(environment_.stateDirectory,
                                              platform::LowerDriveLetter(target.front()));
  if (!record) return;
  statusPanels_->ShowNotice(
      "Ultimo mirror pianificato: " + platform::LocalDateTimeText(record->started) + ", " +
          platform::OutcomeText(*record),
      platform::NeedsAttention(*record, std::time(nullptr), platform::kStaleDays));
}
