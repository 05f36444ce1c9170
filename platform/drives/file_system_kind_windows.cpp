/*
 * Asks Windows for the name of the file system on a drive's volume and maps it to a kind. A letter
 * not in the table, a volume that cannot be read or a name not known here gives Other.
 */
#include <windows.h>

#include <string>

#include "platform/drives/file_system_kind.h"
#include "platform/system/wide_text_windows.h"

namespace platform {

// The system's own name of the volume's file system: "FAT32", "FAT", "exFAT", "NTFS".
FileSystemKind FileSystemKindOfDrive(const DriveTable& drives, char letter) {
  const Drive* drive = drives.Find(letter);
  if (!drive) return FileSystemKind::Other;
  // Built from the letter, with the trailing backslash that GetVolumeInformationW requires of a
  // root.
  const wchar_t root[] = {static_cast<wchar_t>(drive->letter), L':', L'\\', L'\0'};
  wchar_t name[MAX_PATH + 1] = {};
  if (!GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1)) {
    return FileSystemKind::Other;
  }
  const std::string type = Utf8Text(name);
  if (type == "FAT32" || type == "FAT" || type == "FAT12" || type == "FAT16") {
    return FileSystemKind::Fat;
  }
  if (type == "exFAT") return FileSystemKind::ExFat;
  if (type == "NTFS") return FileSystemKind::Ntfs;
  return FileSystemKind::Other;
}

FileSystemService FileSystemServiceOfDrive(const DriveTable&, char) {
  return FileSystemService::Kernel;
}

}  // namespace platform
