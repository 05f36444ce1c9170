// The settings file as a user, an editor or a damaged disk may leave it: every key that the
// window and the batch mode read at start-up, the exclusion rules and the [Drives] section.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/exclusion/stored_exclusions.h"
#include "platform/copying/copies_in_flight.h"
#include "platform/drives/mount_table.h"
#include "platform/settings/cycle_settings.h"
#include "platform/settings/profile_text.h"
#include "platform/settings/profile_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ProfileText settings(std::string_view(reinterpret_cast<const char*>(data), size));
  platform::ReadCycleChoices(settings);
  for (const platform::ProfileText::Line& line : settings.Lines()) {
    if (line.kind == platform::ProfileText::LineKind::Key) {
      platform::ReadWholeNumber(line.value, 0);
      platform::ReadFlag(line.value);
    }
  }
  std::vector<std::string> unusable;
  const engine::ExclusionRules rules = engine::LoadExclusionRules(settings, unusable);
  rules.Excludes("usr\\a\\Thumbs.db", false);
  rules.Excludes("Temp", true);
  const auto drivesSection = settings.Section("Drives");
  std::vector<platform::Drive> drives =
      platform::ComposeDriveTable(drivesSection, {platform::Mount{}}).Drives();
  platform::ApplyCopiesInFlight(drivesSection, drives);
  return 0;
}
