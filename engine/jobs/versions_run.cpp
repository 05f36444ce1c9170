/*
 * Settles whether a run keeps versions and under which folder name, and words the status notes
 * about them.
 */
#include "engine/jobs/versions_run.h"

#include "engine/paths/probes.h"
#include "platform/versions/version_store.h"

namespace engine {

VersionsRun StartVersionsRun(const platform::DriveTable& drives, std::string_view driveTrg,
                             int days, std::time_t started) {
  // Must precede driveTrg[0], which an empty text lacks; the default value has days 0, so On() is
  // false.
  if (days <= 0 || driveTrg.empty()) return {};
  return VersionsRun{days, platform::FreeRunFolder(drives, driveTrg[0], started)};
}

std::string VersionsNote(int moved) {
  return moved > 0 ? "in versioni: " + CountToText(moved) : std::string();
}

std::string JoinedNote(const std::string& first, const std::string& second) {
  if (first.empty() || second.empty()) return first + second;
  return first + " - " + second;
}

}  // namespace engine
