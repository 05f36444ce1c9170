#include <windows.h>

#include <string>
#include <vector>

#include "platform/copying/copies_in_flight.h"
#include "platform/drives/drive_table.h"
#include "platform/settings/drives_settings.h"
#include "platform/settings/profile_file.h"
#include "platform/system/wide_text_windows.h"

namespace platform {
namespace {

std::optional<DriveType> TypeOfDrive(const wchar_t* root) {
  switch (GetDriveTypeW(root)) {
    case DRIVE_REMOVABLE:
      return DriveType::Removable;
    case DRIVE_FIXED:
      return DriveType::Fixed;
    case DRIVE_REMOTE:
      return DriveType::Network;
    case DRIVE_CDROM:
      return DriveType::CdRom;
    case DRIVE_RAMDISK:
      return DriveType::RamDisk;
    default:  // a type the system cannot tell, or no root directory: not listed
      return std::nullopt;
  }
}

// Empty when the volume has no label or cannot be read (no medium, not ready).
std::string VolumeLabel(const wchar_t* root) {
  wchar_t label[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root, label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) {
    return {};
  }
  return Utf8Text(label);
}

// "\\srv\share"; empty when the connection's name cannot be read.
std::string NetworkName(wchar_t letter) {
  const wchar_t device[] = {letter, L':', L'\0'};
  wchar_t name[1024] = {};
  DWORD size = 1024;
  if (WNetGetConnectionW(device, name, &size) != NO_ERROR) return {};
  return Utf8Text(name);
}

}  // namespace

// The drives are the system's own: its letters, types, volume labels and network names. The
// settings bind no letters here; they only set the copies in flight onto a drive.
DriveTable DriveTable::FromSystem(const std::string& settingsFile) {
  // A drive without its medium must not ask the user to insert one.
  DWORD oldMode = 0;
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &oldMode);
  std::vector<Drive> drives;
  const DWORD present = GetLogicalDrives();
  for (int index = 0; index < 26; ++index) {
    if (!(present & (DWORD{1} << index))) continue;
    const wchar_t letter = static_cast<wchar_t>(L'a' + index);
    const wchar_t root[] = {letter, L':', L'\\', L'\0'};
    const std::optional<DriveType> type = TypeOfDrive(root);
    if (!type) continue;
    Drive drive;
    drive.letter = static_cast<char>('a' + index);
    drive.root = Utf8Text(root);
    drive.type = *type;
    drive.label = VolumeLabel(root);
    if (*type == DriveType::Network) drive.networkName = NetworkName(letter);
    drives.push_back(std::move(drive));
  }
  SetThreadErrorMode(oldMode, nullptr);
  ApplyCopiesInFlight(ProfileFile(settingsFile).ReadSection(kDrivesSection), drives);
  return DriveTable(std::move(drives));
}

}  // namespace platform
