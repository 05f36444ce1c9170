// The batch mode's command line: arguments as a scheduler's entry or a hand may give them, one
// per NUL-separated part of the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\0'), rest.size());
    arguments.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  batch::IsCommandLineCall(arguments);
  batch::AsksForBatchRun(arguments);
  // The one reading of the line catches its own usage errors.
  const batch::CommandLine line = batch::ReadCommandLine(arguments);
  line.WantsNotice(false);
  line.options.maxDelete.Text();
  line.options.maxDelete.Allows(1'000'000'000, 1'000'000'000);
  return 0;
}
