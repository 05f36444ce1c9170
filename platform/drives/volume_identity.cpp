/*
 * Names and compares volumes by whichever of id and label is known.
 */
#include "platform/drives/volume_identity.h"

namespace platform {

std::string VolumeIdentity::Name() const { return label.empty() ? id : label; }

bool VolumeIdentity::SameVolume(const VolumeIdentity& other) const {
  if (!id.empty() && !other.id.empty()) return id == other.id;
  if (!label.empty() && !other.label.empty()) return label == other.label;
  // Also reached when one side has only an id and the other only a label.
  return true;
}

}  // namespace platform
