/*
 * Compares two places name by name; the size check comes first so that std::equal never reads past
 * inner's names.
 */
#include "platform/walking/directory_place.h"

#include <algorithm>

namespace platform {

bool PlaceWithin(const DirectoryPlace& inner, const DirectoryPlace& outer) {
  return inner.fileSystem == outer.fileSystem && inner.names.size() >= outer.names.size() &&
         std::equal(outer.names.begin(), outer.names.end(), inner.names.begin());
}

}  // namespace platform
