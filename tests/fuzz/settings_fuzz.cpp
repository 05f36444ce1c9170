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
#include "platform/settings/unusable_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const platform::ProfileText settings(std::string_view(reinterpret_cast<const char*>(data), size));
  platform::ReadCycleChoices(settings);
  for (const platform::ProfileLine& line : settings.Lines()) {
    if (line.kind == platform::ProfileLine::Kind::Key) {
      platform::ReadWholeNumber(line.value, 0);
      platform::ReadFlag(line.value);
    }
  }
  std::vector<platform::UnusableLine> unusable = platform::UnusableSettingsLines(settings);
  const engine::ExclusionRules rules = engine::LoadExclusionRules(settings, unusable);
  platform::UnusableLinesMessage(unusable, "TROVASCO32.INI");
  for (const platform::UnusableLine& line : unusable) platform::UnusableLineNote(line);
  rules.Excludes("usr\\a\\Thumbs.db", false);
  rules.Excludes("Temp", true);
  const auto drivesSection = settings.Section("Drives");
  std::vector<platform::Drive> drives =
      platform::ComposeDriveTable(drivesSection, {platform::Mount{}}).Drives();
  platform::ApplyCopiesInFlight(drivesSection, drives);
  return 0;
}
