/*
 * Tallies how each run folder's removal ended and words the message for one that stayed.
 * CountRunFolder's result steers the purge loop.
 */
#include "platform/versions/version_purge.h"

#include <utility>

#include "platform/versions/run_folder_end_p.h"

namespace platform {

std::string PurgeFailureText(const PurgeFailure& failure) {
  return "versioni scadute non rimosse: " + failure.folder + " (" + failure.reason + ")";
}

bool CountRunFolder(PurgeOutcome& outcome, RunFolderEnd end, std::string folder,
                    std::string reason) {
  switch (end) {
    case RunFolderEnd::Removed:
      ++outcome.removed;
      return true;
    // A folder that stayed does not end the purge: true sends the caller on to the next one.
    case RunFolderEnd::Left:
      outcome.left.push_back({std::move(folder), std::move(reason)});
      return true;
    case RunFolderEnd::Stopped:
      outcome.stopped = true;
      return false;
  }
  return true;
}

}  // namespace platform
