#include "engine/jobs/target_check.h"

#include <optional>

#include "engine/paths/mirror_overlap.h"

namespace engine {

TargetCheck CheckTarget(const platform::DriveTable& drives, const std::string& stateDirectory,
                        const std::string& editSrc, const std::string& editTrg) {
  TargetCheck check;
  // A drive text of several letters reaches no drive: its copies fail row by row.
  const platform::Drive* drive = editTrg.size() == 1 ? drives.Find(editTrg[0]) : nullptr;
  if (drive == nullptr) return check;
  check.target = drive->letter;
  check.volume = {drive->root, platform::VolumeOfRoot(drive->root)};
  std::optional<platform::MirrorVolume> last;
  if (!stateDirectory.empty()) last = platform::LastMirrorVolume(stateDirectory, drive->letter);
  // An empty folder where the disk should be is no place to look for an overlap.
  check.wasMounted = platform::WasMountedAt(last, drive->root);
  check.refusal = platform::UnmountedTargetFailure(drive->letter, last, check.volume);
  if (check.refusal.empty()) check.refusal = MirrorOverlap(drives, editSrc, editTrg);
  check.otherVolume = platform::OtherVolumeNote(last, check.volume);
  return check;
}

}  // namespace engine
