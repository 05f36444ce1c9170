#include "platform/versions/version_purge.h"

namespace platform {

std::string PurgeFailureText(const PurgeFailure& failure) {
  return "versioni scadute non rimosse: " + failure.folder + " (" + failure.reason + ")";
}

}  // namespace platform
