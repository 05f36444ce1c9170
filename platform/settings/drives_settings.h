#pragma once
// The keys of the settings file's section [Drives]: "g" binds a letter to a native directory, its
// root; "g.label", "g.type" and "g.network" describe a letter so bound; "g.parallel" sets the
// copies in flight onto a drive, whichever way it got its letter. Re-entrant.
#include <optional>
#include <string>
#include <string_view>

#include "platform/drives/drive_table.h"

namespace platform {

inline constexpr char kDrivesSection[] = "Drives";

enum class DrivesKeyPart { Root, Label, Type, Network, Parallel };

struct DrivesKey {
  char letter;  // lower case
  DrivesKeyPart part;
};

// The key's letter and part, in either case; nothing for a key of no such form ("g:", "gg").
std::optional<DrivesKey> ParseDrivesKey(std::string_view key);

// "removable", "fixed", "cdrom", "ramdisk" or "network", in either case.
std::optional<DriveType> DriveTypeNamed(std::string_view name);

// A root must be an absolute native directory: a relative one would change with the directory
// the program starts in.
bool IsUsableDriveRoot(std::string_view root);

// The copies in flight that a ".parallel" value asks for: a whole number from 1 to
// kMostCopiesInFlight, else nothing.
std::optional<int> CopiesInFlightValue(const std::string& value);

}  // namespace platform
