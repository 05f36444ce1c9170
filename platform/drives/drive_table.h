#pragma once
// Drive letters bound to native directories, and the conversion of drive-letter paths
// ("g:\usr\a.txt") to native paths and back. Immutable once built, so any thread may read it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings/profile_text.h"

namespace platform {

enum class DriveType { Removable, Fixed, CdRom, RamDisk, Network };

struct Drive {
  char letter = 'c';  // lower case, 'a'..'z'
  std::string root;   // native directory the letter stands for
  DriveType type = DriveType::Fixed;
  std::string label;              // volume label as read, empty when it has none
  std::string networkName;        // "\\srv\share" for a network drive, empty when unknown
  bool rootIsMountPoint = false;  // the root was a mount point (not "/") when the table was built
  int copiesInFlight = 0;         // the settings' copies in flight onto it; 0: by its type
};

// A drive letter as the table keeps it: lower case (other characters as they are).
char LowerDriveLetter(char letter);

class DriveTable {
 public:
  DriveTable() = default;
  // Later entries for a letter, and entries without a root, are ignored.
  explicit DriveTable(std::vector<Drive> drives);

  // [Drives] of the settings file first, then the mounted volumes (c is "/", real volumes take
  // the free letters from d on, in mount-point order).
  static DriveTable FromSystem(const ProfileText& settings);

  const Drive* Find(char letter) const;  // either case; nullptr when the letter has no drive
  const std::vector<Drive>& Drives() const { return drives_; }  // in letter order

  // Native path of a drive-letter path, or nothing when its letter has no drive or the text is
  // not of the form "x:\..." (or "x:" alone). Path-form names are mapped back to native names.
  std::optional<std::string> ToNative(std::string_view path) const;

  // The same conversion, kept in pieces for the operations that walk a path level by level.
  struct NativePath {
    std::string root;                // the drive's native root
    std::vector<std::string> names;  // native names below it; empty for the root itself

    // The root and the first levels names, with the system's separator.
    std::string Joined(std::size_t levels) const;
  };
  // Empty names ("\\") and "." levels are dropped; a ".." level, a character that a path-form
  // name cannot hold, a "/" or a NUL gives nothing, so no text reaches outside its drive.
  std::optional<NativePath> ToNativePath(std::string_view path) const;
  // The same into native, whose strings keep their room: for the lookups made for every row.
  // False (native then holds no meaning) where the other gives nothing.
  bool ToNativePath(std::string_view path, NativePath& native) const;

 private:
  std::vector<Drive> drives_;
};

// One-to-one mapping between native names and path-form names: the characters that a path-form
// name cannot hold (\ : * ? " < > | and control characters) stand as U+F000 + code, in UTF-8.
std::string NativeNameToPathForm(std::string_view nativeName);
std::string PathFormNameToNative(std::string_view pathFormName);
// The same mappings into a string whose room is kept: for the lookups made for every row.
void NativeNameToPathForm(std::string_view nativeName, std::string& pathForm);
void PathFormNameToNative(std::string_view pathFormName, std::string& native);
// False when a native name cannot be told apart from a mapped one (it already holds one of the
// private-use characters of the mapping); such an entry is not reachable through the path form.
bool NativeNameIsRepresentable(std::string_view nativeName);

}  // namespace platform
