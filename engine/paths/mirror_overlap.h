#pragma once
// The source directory and its mirror on the target drive must keep apart: a mirror inside its
// own source is copied into itself once more at every pass, and a source inside its mirror is
// read as part of its own backup. Two letters for one folder make both at once. Re-entrant;
// reads the system.
#include <string>

#include "platform/drives/drive_table.h"

namespace engine {

// Why the source directory editSrc ("d:\usr\") and its mirror on the target drive editTrg
// ("g:\usr\" for "g") must not be worked on: they are one directory, or one lies inside the
// other, whichever links, bind mounts or letters lead to them. Empty when they keep apart, and
// when either path names no drive (the pass then meets that itself).
std::string MirrorOverlap(const platform::DriveTable& drives, const std::string& editSrc,
                          const std::string& editTrg);

}  // namespace engine
