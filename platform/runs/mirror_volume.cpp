/*
 * Remembers and compares the volume a target's mirror went to. WriteWindowMirror stores a dated
 * note per target, and LastMirrorVolume sets it against the run record and returns the later of
 * the two. That result goes, with the volume found now, to UnmountedTargetFailure and
 * OtherVolumeNote, which share WasMountedAt as their first test. An empty text from either means
 * there is nothing to report.
 */
#include "platform/runs/mirror_volume.h"

#include <charconv>

#include "platform/runs/record_keys_p.h"
#include "platform/runs/run_record.h"
#include "platform/settings/profile_file.h"
#include "platform/system/whole_file_p.h"

namespace platform {
namespace {

constexpr char kSection[] = "Mirror";

std::string NotePath(const std::string& directory, char target) {
  return directory + "/window-mirror-" + target + ".ini";
}

struct DatedMirror {
  std::time_t ended = 0;
  MirrorVolume mirror;
};

std::optional<DatedMirror> ReadWindowMirror(const std::string& directory, char target) {
  DatedMirror note;
  for (const auto& [key, value] : ProfileFile(NotePath(directory, target)).ReadSection(kSection)) {
    if (key == "Ended") std::from_chars(value.data(), value.data() + value.size(), note.ended);
    ReadMirrorKey("", key, value, note.mirror);
  }
  // An Ended that is absent or not a number leaves 0, which counts as no note.
  if (note.ended == 0) return std::nullopt;
  return note;
}

std::string VolumeText(const MirrorVolume& mirror) {
  const std::string name = mirror.volume.Name();
  return name.empty() ? "su un volume montato in " + mirror.root : "sul volume " + name;
}

}  // namespace

bool WriteWindowMirror(const std::string& directory, char target, const MirrorVolume& mirror,
                       std::time_t ended, std::string& reason) {
  RecordValues values{{"Ended", std::to_string(ended)}};
  AddMirrorKeys("", mirror, values);
  return ReplaceWholeFile(NotePath(directory, target), RecordText(kSection, values), &reason);
}

std::optional<MirrorVolume> LastMirrorVolume(const std::string& directory, char target) {
  std::optional<DatedMirror> last = ReadWindowMirror(directory, target);
  // A record that knows no successful run holds 0 and is passed over. With a note ended at 100 and
  // a last success at 200 the record wins; on a tie the note stays.
  if (const auto record = ReadRunRecord(directory, target);
      record && record->lastSuccess != 0 && (!last || record->lastSuccess > last->ended)) {
    last = DatedMirror{record->lastSuccess, record->lastSuccessVolume};
  }
  if (!last) return std::nullopt;
  return last->mirror;
}

bool WasMountedAt(const std::optional<MirrorVolume>& last, const std::string& root) {
  return last && last->volume.mounted && last->root == root;
}

std::string UnmountedTargetFailure(char target, const std::optional<MirrorVolume>& last,
                                   const MirrorVolume& now) {
  // WasMountedAt is true only when last holds a value, so *last below is reached only then.
  if (!WasMountedAt(last, now.root) || now.volume.mounted) return {};
  return "il disco di " + std::string(1, target) +
         ": non è montato: l'ultimo mirror riuscito era " + VolumeText(*last);
}

std::string OtherVolumeNote(const std::optional<MirrorVolume>& last, const MirrorVolume& now) {
  if (!WasMountedAt(last, now.root) || !now.volume.mounted || now.volume.SameVolume(last->volume)) {
    return {};
  }
  return "destinazione " + VolumeText(now) + " (l'ultimo mirror riuscito era " + VolumeText(*last) +
         ")";
}

}  // namespace platform
