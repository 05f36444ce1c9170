/*
 * Closes a run: FinishRun stores its outcome as a run record and, for a failed run, may show a
 * desktop notice worded by NoticeSummary and NoticeBody. All of them read the same RunEnd, whose
 * target letter NoteTarget sets.
 */
#include "batch/run_end.h"

#include <cctype>

#include "batch/desktop_notice.h"
#include "batch/output_text.h"
#include "platform/runs/state_directory.h"

namespace batch {
namespace {

std::string TargetName(const RunEnd& end) {
  return end.target != 0 ? std::string(1, end.target) + ":" : std::string("?");
}

}  // namespace

void RunEnd::NoteTarget(const std::string& given) {
  // "G" and "g:" both give 'g'; other text, such as a path, leaves target as it was.
  const bool letter = !given.empty() && std::isalpha(static_cast<unsigned char>(given[0])) &&
                      (given.size() == 1 || given.substr(1) == ":");
  if (letter) target = static_cast<char>(std::tolower(static_cast<unsigned char>(given[0])));
}

std::string NoticeSummary(const RunEnd& end, int status) {
  return status == platform::kUsageError
             ? "Trovasco32: mirror su " + TargetName(end) + " non avviato"
             : "Trovasco32: mirror su " + TargetName(end) + " non riuscito";
}

std::string NoticeBody(const RunEnd& end, int status) {
  std::string body;
  // Failed files are counted in the text only when the run did start; otherwise the recorded
  // failure is told, or a general sentence if there is none.
  if (status == platform::kUsageError || end.counts.failed == 0) {
    body = end.failure.empty() ? "il ciclo non si è concluso" : end.failure;
  } else {
    body = std::to_string(end.counts.failed) + " file non copiati o non cancellati";
  }
  if (!end.source.empty()) body += " (" + end.source + " su " + TargetName(end) + ")";
  body += ".";
  if (status != platform::kUsageError && !end.listsDirectory.empty()) {
    body += " Le liste sono in " + end.listsDirectory + ".";
  }
  return body;
}

void FinishRun(const RunEnd& end, int status, bool notice, std::FILE* errors) {
  // Without a target letter no record is written, though the notice can still appear, with "?" for
  // the drive.
  if (end.target != 0) {
    platform::RunRecord record;
    record.target = end.target;
    record.started = end.started;
    record.ended = std::time(nullptr);
    record.source = end.source;
    record.status = status;
    record.counts = end.counts;
    record.listsDirectory = end.listsDirectory;
    record.failure = end.failure;
    record.lastSuccessVolume = end.volume;
    std::string reason;
    // A record that cannot be written is reported and nothing more: the notice below still
    // follows.
    if (!platform::WriteRunRecord(platform::StateDirectoryPath(), record, reason)) {
      Write(errors, "trovasco32: esito del ciclo non registrato: " + reason + "\n");
    }
  }
  if (notice && (status == platform::kSomeRowsFailed || status == platform::kUsageError)) {
    ShowDesktopNotice(NoticeSummary(end, status), NoticeBody(end, status));
  }
}

}  // namespace batch
