/*
 * Works out where a replaced or deleted file's version goes, and which name a new run folder can
 * take. Place maps the path into the run folder, makes the directories, then resolves the parent
 * through the store's own walk; FreeRunFolder only looks names up and creates nothing.
 */
#include "platform/versions/version_store.h"

#include <utility>

#include "platform/versions/version_names.h"
#include "platform/walking/directory_part.h"
#include "platform/walking/file_entry.h"

namespace platform {

VersionStore::VersionStore(const DriveTable& drives, std::string runFolder, HandleBudget* handles)
    : walk_(drives, handles), runFolder_(std::move(runFolder)) {}

const PathWalk::Level* VersionStore::Place(std::string_view path, std::string& nativeName,
                                           std::string& reason) {
  const std::string version = VersionPath(path, runFolder_);
  const std::string_view directory = DirectoryPart(version);
  Presence why = Presence::Unknown;
  // The directories are made first, as Parent is then asked for the level that holds the version.
  const PathWalk::Level* level =
      walk_.MakeDirectories(directory) ? walk_.Parent(version, nativeName, why) : nullptr;
  if (!level) {
    reason = VersionFailure("la cartella " + std::string(directory) +
                            " non si può creare senza seguire un collegamento");
  }
  return level;
}

std::string FreeRunFolder(const DriveTable& drives, char letter, std::time_t started) {
  PathWalk walk(drives);
  const std::string versions = std::string(1, letter) + ":\\" + kVersionsFolderName + "\\";
  FileEntry entry;
  // Suffixes are tried from 1 upward; the first look that does not answer Found ends the search.
  for (int suffix = 1;; ++suffix) {
    std::string name = RunFolderName(started, suffix);
    if (walk.Look(versions + name, entry) != Presence::Found) return name;
  }
}

std::string VersionFailure(const std::string& why) {
  return std::string("Versione non salvata in ") + kVersionsFolderName + ": " + why;
}

}  // namespace platform
