#include "platform/copying/copies_in_flight.h"

#include "platform/drives/file_system_kind.h"
#include "platform/settings/drives_settings.h"

namespace platform {

void ApplyCopiesInFlight(const std::vector<std::pair<std::string, std::string>>& drivesSection,
                         std::vector<Drive>& drives) {
  for (const auto& [key, value] : drivesSection) {
    const std::optional<DrivesKey> parsed = ParseDrivesKey(key);
    if (!parsed || parsed->part != DrivesKeyPart::Parallel) continue;
    const std::optional<int> count = CopiesInFlightValue(value);
    if (!count) continue;
    for (Drive& drive : drives) {
      if (drive.letter == parsed->letter) drive.copiesInFlight = *count;
    }
  }
}

int CopiesInFlight(const DriveTable& drives, std::string_view driveText) {
  const Drive* drive = driveText.empty() ? nullptr : drives.Find(driveText.front());
  if (!drive) return 1;
  if (drive->copiesInFlight > 0) return drive->copiesInFlight;
  if (drive->type == DriveType::Network) return kCopiesInFlightOverWire;
  // A letter bound in the settings is a fixed disk unless its type says otherwise; what lies
  // under its root tells where each operation waits for a round trip all the same.
  switch (FileSystemServiceOfDrive(drives, drive->letter)) {
    case FileSystemService::Kernel:
      return 1;
    case FileSystemService::DeviceDriver:
      return kCopiesInFlightThroughDriver;
    case FileSystemService::FarEnd:
      return kCopiesInFlightOverWire;
  }
  return 1;
}

}  // namespace platform
