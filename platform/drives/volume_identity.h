#pragma once
// Which volume a drive's root is now: a file system of its own mounted there, or a plain folder
// of the file system below it, and then the volume's name and id. A mirror written last time on
// a disk that is not plugged in now must not fill the folder left behind. Re-entrant.
#include <string>

namespace platform {

struct VolumeIdentity {
  bool mounted = false;  // a volume of its own: its parent's file system ends at it
  std::string label;     // the volume's label; empty when it has none or cannot be read
  std::string id;        // its file-system UUID or serial number; empty when unknown

  // How the user knows it: the label, else the id; empty when neither is known.
  std::string Name() const;
  // Whether the two are one volume, as far as can be told: by the ids, else by the labels. Two
  // volumes that tell neither count as the same.
  bool SameVolume(const VolumeIdentity& other) const;
};

// Looks at the system now. A root that cannot be looked at is no volume.
VolumeIdentity VolumeOfRoot(const std::string& nativeRoot);

}  // namespace platform
