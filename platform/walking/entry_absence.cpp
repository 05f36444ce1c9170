/*
 * Calls a path absent only on an explicit Absent, not on Unknown.
 */
#include "platform/walking/entry_absence.h"

namespace platform {

bool EntryIsAbsent(PathWalk& walk, std::string_view path) {
  FileEntry entry;
  return walk.Look(path, entry) == Presence::Absent;
}

}  // namespace platform
