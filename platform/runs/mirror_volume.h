#pragma once
// The volume that each target's last successful mirror was written on, as the batch runs'
// records and the window's own note keep it. A target whose root was a mounted volume then and
// is a plain folder of the disk below now is a disk that is not plugged in: a mirror written
// there would fill the system's disk and look like a backup. Re-entrant; a note is replaced whole
// at once, so two writes of one target's note at once lose one of them, never half of one.
#include <ctime>
#include <optional>
#include <string>

#include "platform/drives/volume_identity.h"

namespace platform {

struct MirrorVolume {
  std::string root;  // the target drive's native root
  VolumeIdentity volume;
};

// The window's note for target: the volume of a writing step that ended at ended without an
// error. False, with reason telling why, when it could not be written.
bool WriteWindowMirror(const std::string& directory, char target, const MirrorVolume& mirror,
                       std::time_t ended, std::string& reason);

// Of the batch runs' record of target and the window's note, the volume of the later successful
// mirror; nothing when neither tells one.
std::optional<MirrorVolume> LastMirrorVolume(const std::string& directory, char target);

// Whether the last successful mirror found a volume mounted at root.
bool WasMountedAt(const std::optional<MirrorVolume>& last, const std::string& root);

// Why nothing may be written on target now: its root, the same as at the last successful mirror,
// was a mounted volume then and is none now. "il disco di g: non e' montato: l'ultimo mirror
// riuscito era sul volume BACKUP"; empty when the target may be written.
std::string UnmountedTargetFailure(char target, const std::optional<MirrorVolume>& last,
                                   const MirrorVolume& now);

// Another volume mounted at the root of the last successful mirror (two disks used in turn):
// "destinazione sul volume ARCHIVIO (l'ultimo mirror riuscito era sul volume BACKUP)"; empty when
// it is the same one, as far as can be told.
std::string OtherVolumeNote(const std::optional<MirrorVolume>& last, const MirrorVolume& now);

}  // namespace platform
