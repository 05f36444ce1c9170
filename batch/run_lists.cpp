#include "batch/run_lists.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "export/deletion_script.h"
#include "export/list_text.h"
#include "platform/temp_file.h"
#include "platform/unique_fd.h"
#include "platform/write_all.h"

namespace batch {

namespace {

exporting::RowReader Reader(const engine::TextList& list) {
  return [&list](int index) { return std::string_view(list.Row(index)); };
}

// Written under a hidden temporary name and renamed once on the disk, so a run stopped or a disk
// filled meanwhile leaves no half list under the final name. Empty on success, else why not.
std::string WriteWhole(int dirFd, const std::string& name, std::string_view content) {
  std::string temporary;
  platform::UniqueFd file = platform::CreateTempFile(dirFd, 0644, temporary);
  if (!file.Valid()) return std::strerror(errno);
  if (platform::WriteAll(file.Get(), content) && fsync(file.Get()) == 0 && file.Close() &&
      renameat(dirFd, temporary.c_str(), dirFd, name.c_str()) == 0) {
    return {};
  }
  const std::string failure = std::strerror(errno);
  unlinkat(dirFd, temporary.c_str(), 0);
  return failure;
}

}  // namespace

std::vector<std::string> WriteRunLists(const std::string& directory, std::time_t started,
                                       const RunLists& lists) {
  std::tm local{};
  localtime_r(&started, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "trovasco32-%Y%m%d-%H%M%S-", &local);

  const std::string copied = exporting::BuildListText(lists.copied.Count(), Reader(lists.copied));
  const std::string errors =
      exporting::BuildListText(static_cast<int>(lists.errors.size()),
                               [&](int index) { return std::string_view(lists.errors[index]); });
  const std::string script =
      exporting::BuildDeletionScript(lists.orphans.Count(), Reader(lists.orphans));

  std::vector<std::string> failures;
  const platform::UniqueFd dir(open(directory.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid()) {
    failures.push_back(directory + ": " + std::strerror(errno));
    return failures;
  }
  const std::pair<const char*, const std::string*> files[] = {
      {"copiati.txt", &copied}, {"errori.txt", &errors}, {"cancella-orfani.bat", &script}};
  for (const auto& [suffix, content] : files) {
    const std::string name = stamp + std::string(suffix);
    const std::string failure = WriteWhole(dir.Get(), name, *content);
    if (!failure.empty()) failures.push_back(directory + "/" + name + ": " + failure);
  }
  return failures;
}

}  // namespace batch
