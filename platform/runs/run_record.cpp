/*
 * Stores the outcome of a target's last run and judges it later. WriteRunRecord first reads the
 * target's previous record, to carry its last success over a run that did not succeed, then
 * replaces the file whole. Reading goes through RecordOf, which takes a file's values together or
 * rejects them together. No state is held in memory between calls, so the read and the replacement
 * rely on the caller keeping other writers of the same target out. NeedsAttention and OutcomeText
 * work on a record already read and touch no file.
 */
#include "platform/runs/run_record.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <utility>

#include "platform/runs/record_keys_p.h"
#include "platform/settings/profile_file.h"
#include "platform/system/local_time_p.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

constexpr char kSection[] = "Run";

std::string RecordPath(const std::string& directory, char target) {
  return directory + "/last-run-" + target + ".ini";
}

// The latest time the program can have written: the end of year 9999. Times within it keep every
// sum and difference of two of them, and an age in days, far from overflow.
constexpr std::int64_t kLatestTime = 253402300799;

// Sets number to the decimal value of text when it is one within [least, most]; false otherwise.
template <typename Number>
bool ReadNumber(const std::string& text, Number& number, std::int64_t least, std::int64_t most) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must reach the end of the text: "12x" parses as 12 but stops early and is refused,
  // as is a negative value where least is 0. On refusal number keeps what it held.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < least ||
      value > most) {
    return false;
  }
  number = static_cast<Number>(value);
  return true;
}

// The record that a file's values describe; nothing when one of them is not as the program
// writes it.
std::optional<RunRecord> RecordOf(const ProfileText& file, char target) {
  const auto values = file.Section(kSection);
  RunRecord record;
  record.target = target;
  // Needed because status starts at 0, which is kAllDone: without this flag a file lacking its
  // Status line would read as a successful run.
  bool hasStatus = false;
  // Once one value is refused this stays false, and the whole record is dropped at the end.
  bool sound = true;
  const auto time = [&](const std::string& value, std::time_t& into) {
    sound = sound && ReadNumber(value, into, 0, kLatestTime);
  };
  const auto count = [&](const std::string& value, int& into) {
    sound = sound && ReadNumber(value, into, 0, std::numeric_limits<int>::max());
  };
  // Unknown keys are passed over, and an absent count keeps its default of 0.
  for (const auto& [key, value] : values) {
    if (key == "Started") time(value, record.started);
    if (key == "Ended") time(value, record.ended);
    if (key == "Source") record.source = value;
    if (key == "Status") {
      // An exit status of a process.
      sound = sound && ReadNumber(value, record.status, 0, 255);
      hasStatus = true;
    }
    if (key == "Read") count(value, record.counts.read);
    if (key == "Copied") count(value, record.counts.copied);
    if (key == "Failed") count(value, record.counts.failed);
    if (key == "Orphans") count(value, record.counts.orphans);
    if (key == "Deleted") count(value, record.counts.deleted);
    if (key == "Kept") count(value, record.counts.keptByGuard);
    if (key == "Lists") record.listsDirectory = value;
    if (key == "Failure") record.failure = value;
    if (key == "LastSuccess") time(value, record.lastSuccess);
    // Called for every key; it takes only the four volume keys, so the plain LastSuccess time
    // above is not mistaken for one.
    ReadMirrorKey("LastSuccess", key, value, record.lastSuccessVolume);
  }
  // A file without a status tells nothing sound about a run.
  if (!sound || !hasStatus || record.started == 0) return std::nullopt;
  return record;
}

}  // namespace

bool WriteRunRecord(const std::string& directory, RunRecord record, std::string& reason) {
  if (record.status == kAllDone) {
    // Here lastSuccessVolume stays as the caller gave it: the volume this run found.
    record.lastSuccess = record.ended;
  } else if (const auto previous = ReadRunRecord(directory, record.target)) {
    record.lastSuccess = previous->lastSuccess;
    record.lastSuccessVolume = previous->lastSuccessVolume;
  } else {
    record.lastSuccessVolume = {};
  }
  // RecordOf does not read Target back; the letter comes from its caller, which also picks the
  // file by it.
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
  return RecordOf(ProfileFile(RecordPath(directory, target)).Read(), target);
}

std::vector<StoredRunRecord> ReadRunRecords(const std::string& directory) {
  std::vector<StoredRunRecord> records;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string path = RecordPath(directory, letter);
    const ProfileText file = ProfileFile(path).Read();
    // A missing file means no entry for the letter, while a file that is there but refused by
    // RecordOf is still listed, with an empty record, so the two cases stay apart.
    if (file.Missing()) continue;
    records.push_back({letter, std::move(path), RecordOf(file, letter)});
  }
  return records;
}

bool NeedsAttention(const RunRecord& record, std::time_t now, int maxAgeDays) {
  // Counted as time_t because the product with maxAgeDays would overflow a 32-bit int from 24856
  // days on.
  constexpr std::time_t kDay = std::time_t{24} * 60 * 60;
  // With maxAgeDays 7 the limit is 604800 seconds: a success exactly that old still passes, one
  // second more does not. A success dated after now gives a negative age and passes too.
  return record.status != kAllDone || record.lastSuccess == 0 ||
         now - record.lastSuccess > static_cast<std::time_t>(maxAgeDays) * kDay;
}

std::string LocalDateTimeText(std::time_t time) {
  const std::tm local = LocalTimeOf(time);
  char text[32];
  // The length excludes the closing null; it is 16 for a four-digit year, well within the 32
  // bytes. If the text did not fit, strftime would return 0 and the result would be empty.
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
      // Any other status lands here: with 3 failed rows the text is "3 errori", with none "non
      // completato".
      return record.counts.failed > 0 ? std::to_string(record.counts.failed) + " errori"
                                      : "non completato";
  }
}

}  // namespace platform
