#pragma once
// One list of a batch run written to a file whole. Re-entrant.
#include <string>
#include <string_view>

namespace batch {

// Written under a hidden temporary name in directory and renamed to name once on the disk, so a
// run stopped or a disk filled meanwhile leaves no half list under the final name. Empty on
// success, else why not (the system's words).
std::string WriteListFile(const std::string& directory, const std::string& name,
                          std::string_view content);

}  // namespace batch
