/*
 * Writes a list through a temporary file in the target directory, then renames it into place; each
 * failure comes back as the system's message.
 */
#include "batch/list_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/copying/temp_file.h"
#include "platform/copying/write_all.h"
#include "platform/system/unique_fd.h"

namespace batch {

std::string WriteListFile(const std::string& directory, const std::string& name,
                          std::string_view content) {
  const platform::UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) return std::generic_category().message(errno);
  std::string temporary;
  platform::UniqueFd file = platform::CreateTempFile(dir.Get(), 0644, temporary);
  if (!file.Valid()) return std::generic_category().message(errno);
  // The order matters: the content is synced and the file closed before the rename gives it its
  // final name.
  if (platform::WriteAll(file.Get(), content) && fsync(file.Get()) == 0 && file.Close() &&
      renameat(dir.Get(), temporary.c_str(), dir.Get(), name.c_str()) == 0) {
    return {};
  }
  // Taken before unlinkat, which could overwrite errno.
  std::string failure = std::generic_category().message(errno);
  unlinkat(dir.Get(), temporary.c_str(), 0);
  return failure;
}

}  // namespace batch
