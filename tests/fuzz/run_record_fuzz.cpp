// The record of a target's last run, as a damaged disk or a hand may leave it in the state
// directory: read, judged and printed as --batch-status does.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "batch/batch_status.h"
#include "platform/runs/run_record.h"

namespace {

std::string directory;  // this process's state directory, made once
std::FILE* nowhere = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/trovasco-fuzz-record-XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  directory = pattern;
  nowhere = std::fopen("/dev/null", "w");
  if (nowhere == nullptr) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ofstream(directory + "/last-run-g.ini", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (const auto record = platform::ReadRunRecord(directory, 'g')) {
    platform::NeedsAttention(*record, std::time(nullptr), 36500);
    platform::OutcomeText(*record);
    platform::LocalDateTimeText(record->lastSuccess);
  }
  batch::PrintBatchStatus(directory, std::time(nullptr), 36500, nowhere);
  return 0;
}
