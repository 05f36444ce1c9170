/*
 * Checks and translates the single keys and values of the drives section, each function giving an
 * empty optional or false for what it does not accept. None of them reads the file or keeps state.
 */
#include "platform/settings/drives_settings.h"

#include "platform/copying/copies_in_flight.h"
#include "platform/settings/profile_values.h"

namespace platform {

// The first character is the letter and the rest must match a known suffix whole: "G.Parallel"
// gives 'g' and Parallel, while "g:" leaves ":" and gives nothing.
std::optional<DrivesKey> ParseDrivesKey(std::string_view key) {
  if (key.empty()) return std::nullopt;
  const char letter = LowerDriveLetter(key.front());
  if (letter < 'a' || letter > 'z') return std::nullopt;
  const std::string suffix = LowerName(key.substr(1));
  if (suffix.empty()) return DrivesKey{letter, DrivesKeyPart::Root};
  if (suffix == ".label") return DrivesKey{letter, DrivesKeyPart::Label};
  if (suffix == ".type") return DrivesKey{letter, DrivesKeyPart::Type};
  if (suffix == ".network") return DrivesKey{letter, DrivesKeyPart::Network};
  if (suffix == ".parallel") return DrivesKey{letter, DrivesKeyPart::Parallel};
  return std::nullopt;
}

std::optional<DriveType> DriveTypeNamed(std::string_view name) {
  const std::string lower = LowerName(name);
  if (lower == "removable") return DriveType::Removable;
  if (lower == "fixed") return DriveType::Fixed;
  if (lower == "cdrom") return DriveType::CdRom;
  if (lower == "ramdisk") return DriveType::RamDisk;
  if (lower == "network") return DriveType::Network;
  return std::nullopt;
}

bool IsUsableDriveRoot(std::string_view root) { return !root.empty() && root.front() == '/'; }

std::optional<int> CopiesInFlightValue(const std::string& value) {
  const std::optional<std::int32_t> count = ParseWholeNumber(value);
  // Zero and too large counts are refused, not brought into range, so a caller can tell a bad
  // value from a valid one.
  if (!count || *count < 1 || *count > kMostCopiesInFlight) return std::nullopt;
  return *count;
}

}  // namespace platform
