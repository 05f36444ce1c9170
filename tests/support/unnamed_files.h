#pragma once
// Whether new copies into a directory wait for their names until synced: where its file system
// makes files without a name. POSIX only.
#include <fcntl.h>

#include <string>

#include "platform/copying/temp_file.h"
#include "platform/system/unique_fd.h"

namespace testsupport {

inline bool MakesUnnamedFiles(const std::string& directory) {
  const platform::UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  return dir.Valid() && platform::CreateUnnamedFile(dir.Get(), 0600).Valid();
}

}  // namespace testsupport
