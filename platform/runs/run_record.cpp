#include "platform/runs/run_record.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/runs/record_keys_p.h"
#include "platform/settings/profile_file.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

constexpr char kSection[] = "Run";

std::string RecordPath(const std::string& directory, char target) {
  return directory + "/last-run-" + target + ".ini";
}

template <typename Number>
void ReadNumber(const std::string& text, Number& number) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) number = value;
}

}  // namespace

bool WriteRunRecord(const std::string& directory, RunRecord record, std::string& reason) {
  if (record.status == kAllDone) {
    record.lastSuccess = record.ended;
  } else if (const auto previous = ReadRunRecord(directory, record.target)) {
    record.lastSuccess = previous->lastSuccess;
    record.lastSuccessVolume = previous->lastSuccessVolume;
  } else {
    record.lastSuccessVolume = {};
  }
  RecordValues values = {
      {"Target", std::string(1, record.target)},
      {"Started", std::to_string(record.started)},
      {"Ended", std::to_string(record.ended)},
      {"Source", OneLine(record.source)},
      {"Status", std::to_string(record.status)},
      {"Read", std::to_string(record.counts.read)},
      {"Copied", std::to_string(record.counts.copied)},
      {"Failed", std::to_string(record.counts.failed)},
      {"Orphans", std::to_string(record.counts.orphans)},
      {"Deleted", std::to_string(record.counts.deleted)},
      {"Kept", std::to_string(record.counts.keptByGuard)},
      {"Lists", OneLine(record.listsDirectory)},
      {"Failure", OneLine(record.failure)},
      {"LastSuccess", std::to_string(record.lastSuccess)},
  };
  AddMirrorKeys("LastSuccess", record.lastSuccessVolume, values);
  return ReplaceWholeFile(RecordPath(directory, record.target), RecordText(kSection, values),
                          &reason);
}

std::optional<RunRecord> ReadRunRecord(const std::string& directory, char target) {
  const auto values = ProfileFile(RecordPath(directory, target)).ReadSection(kSection);
  if (values.empty()) return std::nullopt;
  RunRecord record;
  record.target = target;
  bool hasStatus = false;
  for (const auto& [key, value] : values) {
    if (key == "Started") ReadNumber(value, record.started);
    if (key == "Ended") ReadNumber(value, record.ended);
    if (key == "Source") record.source = value;
    if (key == "Status") {
      ReadNumber(value, record.status);
      hasStatus = true;
    }
    if (key == "Read") ReadNumber(value, record.counts.read);
    if (key == "Copied") ReadNumber(value, record.counts.copied);
    if (key == "Failed") ReadNumber(value, record.counts.failed);
    if (key == "Orphans") ReadNumber(value, record.counts.orphans);
    if (key == "Deleted") ReadNumber(value, record.counts.deleted);
    if (key == "Kept") ReadNumber(value, record.counts.keptByGuard);
    if (key == "Lists") record.listsDirectory = value;
    if (key == "Failure") record.failure = value;
    if (key == "LastSuccess") ReadNumber(value, record.lastSuccess);
    ReadMirrorKey("LastSuccess", key, value, record.lastSuccessVolume);
  }
  // A file without a status tells nothing sound about a run.
  if (!hasStatus || record.started == 0) return std::nullopt;
  return record;
}

std::vector<RunRecord> ReadRunRecords(const std::string& directory) {
  std::vector<RunRecord> records;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    if (auto record = ReadRunRecord(directory, letter)) records.push_back(std::move(*record));
  }
  return records;
}

bool NeedsAttention(const RunRecord& record, std::time_t now, int maxAgeDays) {
  constexpr std::time_t kDay = 24 * 60 * 60;
  return record.status != kAllDone || record.lastSuccess == 0 ||
         now - record.lastSuccess > static_cast<std::time_t>(maxAgeDays) * kDay;
}

std::string LocalDateTimeText(std::time_t time) {
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%d/%m/%Y %H:%M", &local);
  return std::string(text, length);
}

std::string OutcomeText(const RunRecord& record) {
  switch (record.status) {
    case kAllDone:
      return "riuscito";
    case kUsageError:
      return "non avviato";
    case kStopped:
      return "interrotto";
    default:
      return record.counts.failed > 0 ? std::to_string(record.counts.failed) + " errori"
                                      : "non completato";
  }
}

}  // namespace platform
