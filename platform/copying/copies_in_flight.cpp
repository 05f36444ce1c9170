#include "platform/copying/copies_in_flight.h"

#include "platform/settings/profile_values.h"

namespace platform {

void ApplyCopiesInFlight(const std::vector<std::pair<std::string, std::string>>& drivesSection,
                         std::vector<Drive>& drives) {
  constexpr std::string_view kSuffix = ".parallel";
  for (const auto& [key, value] : drivesSection) {
    if (key.size() != 1 + kSuffix.size()) continue;
    // The suffix in any case, as the other keys of the section.
    bool suffixMatches = true;
    for (std::size_t at = 0; at < kSuffix.size(); ++at) {
      suffixMatches = suffixMatches && LowerDriveLetter(key[1 + at]) == kSuffix[at];
    }
    if (!suffixMatches) continue;
    const int count = ReadWholeNumber(value, 0);
    if (count < 1 || count > kMostCopiesInFlight) continue;
    for (Drive& drive : drives) {
      if (drive.letter == LowerDriveLetter(key[0])) drive.copiesInFlight = count;
    }
  }
}

int CopiesInFlight(const DriveTable& drives, std::string_view driveText) {
  const Drive* drive = driveText.empty() ? nullptr : drives.Find(driveText.front());
  if (!drive) return 1;
  if (drive->copiesInFlight > 0) return drive->copiesInFlight;
  return drive->type == DriveType::Network ? 8 : 1;
}

}  // namespace platform
