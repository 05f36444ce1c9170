/*
 * Compares what is on the disk in the versions folder with the changes the benchmark made. It
 * finds the single run folder, looks up each deleted file at its own path, then compares the total
 * number of files with the number of changes. The first mismatch ends the check with an exception.
 */
#include "versions_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/versions/version_names.h"

namespace bench {
namespace {

std::int64_t FilesBelow(const std::filesystem::path& root) {
  std::int64_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) ++files;
  }
  return files;
}

}  // namespace

std::int64_t CheckVersions(const std::string& driveRoot, const Changes& changes) {
  const std::filesystem::path versions = driveRoot + "/" + platform::kVersionsFolderName;
  std::vector<std::filesystem::path> runs;
  for (const auto& entry : std::filesystem::directory_iterator(versions)) {
    runs.push_back(entry.path());
  }
  if (runs.size() != 1) {
    throw std::runtime_error("the versions folder holds " + std::to_string(runs.size()) +
                             " entries, not one run folder");
  }
  const std::filesystem::path kept = runs.front() / "usr";
  for (const std::string& path : changes.deletedPaths) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link in the place of a deleted file is not
    // accepted as its version.
    if (lstat((kept / path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
      throw std::runtime_error("no version of the deleted " + path + " in " + kept.string());
    }
  }
  // The count covers the whole run folder, not just usr, so a stray file beside it shows too. With
  // 30 touched and 10 deleted files it has to be 40.
  const std::int64_t held = FilesBelow(runs.front());
  if (held != changes.touched + changes.deleted) {
    throw std::runtime_error("the run folder holds " + std::to_string(held) + " files, due " +
                             std::to_string(changes.touched + changes.deleted));
  }
  return held;
}

}  // namespace bench
