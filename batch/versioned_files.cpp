/*
 * Walks a run's folder inside the versions folder and turns each file found back into the path it
 * had on the drive. One path walk serves the whole recursion, and the result is sorted at the end.
 */
#include "batch/versioned_files.h"

#include <algorithm>

#include "platform/versions/version_names.h"
#include "platform/walking/directory_search.h"
#include "platform/walking/file_entry.h"
#include "platform/walking/path_walk.h"

namespace batch {
namespace {

// dir must end with a backslash, since names and the search pattern are appended directly; below
// is the length of the run folder's own path.
void Collect(platform::PathWalk& walk, const std::string& dir, std::size_t below,
             std::vector<std::string>& paths) {
  // Subdirectories are kept until the search's scope has closed, so searches do not pile up with
  // the depth.
  std::vector<std::string> subdirs;
  {
    platform::DirectorySearch search(walk, dir + "*.*", platform::kAnyEntryMask,
                                     platform::DirectorySearch::Detail::NamesAndKinds);
    platform::FileEntry entry;
    while (search.Next(entry)) {
      if (entry.name == "." || entry.name == "..") continue;
      if (entry.attributes & platform::kDirectory) {
        subdirs.push_back(entry.name);
      } else {
        // Keeps the root and drops the run folder: "g:\" + "usr\" + "a.txt".
        paths.push_back(dir.substr(0, 3) + dir.substr(below) + entry.name);
      }
    }
  }
  for (const std::string& name : subdirs) Collect(walk, dir + name + "\\", below, paths);
}

}  // namespace

std::vector<std::string> VersionedFiles(const platform::DriveTable& drives, char letter,
                                        const std::string& runFolder) {
  const std::string root = std::string(1, letter) + ":\\";
  const std::string folder = platform::VersionPath(root, runFolder);
  platform::PathWalk walk(drives);
  std::vector<std::string> paths;
  Collect(walk, folder, folder.size(), paths);
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace batch
