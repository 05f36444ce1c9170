// The deletion script made from orphan rows with any names, one row per line of the input: no
// row may write a line of its own into the script.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "export/deletion_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> rows;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    rows.push_back("g:\\" + std::string(rest.substr(0, end)));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  const std::string script = exporting::BuildDeletionScript(
      static_cast<int>(rows.size()), [&rows](int k) { return std::string_view(rows[k]); });
  // Every line ends in CR LF, and nothing else breaks one.
  for (std::size_t at = 0; at < script.size(); ++at) {
    const bool lineEnd = script.compare(at, 2, "\r\n") == 0;
    if ((script[at] == '\r' || script[at] == '\n') && !lineEnd) std::abort();
    if (lineEnd) ++at;
  }
  return 0;
}
