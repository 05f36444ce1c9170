/*
 * Compares the places of the source directory and its mirror on the target drive, not their path
 * texts, and words the reason when one contains the other. An empty result also covers the case
 * where a place could not be determined, so it does not prove the two apart.
 */
#include "engine/paths/mirror_overlap.h"

#include <optional>

#include "engine/paths/paths.h"
#include "platform/walking/directory_place.h"

namespace engine {
namespace {

std::optional<platform::DirectoryPlace> PlaceOf(const platform::DriveTable& drives,
                                                const std::string& directory) {
  const std::optional<platform::DriveTable::NativePath> native = drives.ToNativePath(directory);
  if (!native) return std::nullopt;
  return platform::PlaceOfDirectory(*native);
}

}  // namespace

std::string MirrorOverlap(const platform::DriveTable& drives, const std::string& editSrc,
                          const std::string& editTrg) {
  if (editSrc.empty() || editTrg.empty()) return {};
  const std::string mirror = PathOnDrivePrefixing(editSrc, editTrg);
  const std::optional<platform::DirectoryPlace> source = PlaceOf(drives, editSrc);
  const std::optional<platform::DirectoryPlace> target = PlaceOf(drives, mirror);
  if (!source || !target) return {};
  const bool targetInSource = platform::PlaceWithin(*target, *source);
  const bool sourceInTarget = platform::PlaceWithin(*source, *target);
  // Each lying within the other means one directory. This is tested first because both one-sided
  // tests below would hold as well.
  if (targetInSource && sourceInTarget) {
    return "la sorgente " + editSrc + " e la destinazione " + mirror +
           " sono la stessa directory: non si può copiare una directory su se stessa";
  }
  if (targetInSource) {
    return "la destinazione " + mirror + " è dentro la sorgente " + editSrc +
           ": ogni aggiornamento copierebbe la copia dentro se stessa";
  }
  if (sourceInTarget) {
    return "la sorgente " + editSrc + " è dentro la destinazione " + mirror +
           ": la sorgente verrebbe letta come parte della copia";
  }
  return {};
}

}  // namespace engine
