#pragma once
// What the commands that write to the target drive (the update pass, the orphan deletion) look
// at before they start: a disk that is not plugged in, and a source and target that overlap.
// Re-entrant; reads the system and the notes of the last successful mirrors.
#include <string>

#include "platform/drives/drive_table.h"
#include "platform/runs/mirror_volume.h"

namespace engine {

struct TargetCheck {
  std::string refusal;            // why nothing may be written; empty: the command may start
  char target = 0;                // the target drive's letter; 0 when the drive text names no drive
  platform::MirrorVolume volume;  // what the target's root is now
  // The last successful mirror found a volume mounted at this same root: for the jobs' guard.
  bool wasMounted = false;
  // Another volume than at the last successful mirror, for the run's summary; empty when none.
  std::string otherVolume;
};

// The check of a command working from the source directory editSrc onto the target drive text
// editTrg; the notes of the last mirrors lie in stateDirectory (empty: none are kept).
TargetCheck CheckTarget(const platform::DriveTable& drives, const std::string& stateDirectory,
                        const std::string& editSrc, const std::string& editTrg);

}  // namespace engine
