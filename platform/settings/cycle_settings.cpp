/*
 * Turns the stored texts of the settings section into typed choices, filling in a default for what
 * is missing. The raw texts travel beside the numbers read from them.
 */
#include "platform/settings/cycle_settings.h"

#include <optional>
#include <utility>

#include "platform/settings/profile_values.h"

namespace platform {

CycleChoices ReadCycleChoices(const ProfileText& settings) {
  std::string versioniGiorni = settings.Value(kSettingsSection, "VersioniGiorni", "");
  const int days = ReadWholeNumber(versioniGiorni, 0);
  std::string rilevaSpostamenti = settings.Value(kSettingsSection, "RilevaSpostamenti", "");
  // Find, unlike Value, tells a missing key from an empty one: "SrcPath=" gives an empty srcPath
  // with srcPathStored true, not the default.
  const std::optional<std::string> srcPath = settings.Find(kSettingsSection, "SrcPath");
  const std::optional<std::string> trgDrive = settings.Find(kSettingsSection, "TrgDrive");
  return CycleChoices{
      .srcPath = srcPath.value_or("D:\\usr\\"),
      .trgDrive = trgDrive.value_or("G"),
      .cancellaSeCopiati = ReadFlag(settings.Value(kSettingsSection, "ShowCancellaSeCopiati", "1")),
      .versioniGiorniText = std::move(versioniGiorni),
      .versioniGiorni = days > 0 ? days : 0,
      .rilevaSpostamentiText = rilevaSpostamenti,
      // Off unless the file says otherwise in a number: a word there switches nothing on.
      .rilevaSpostamenti = ReadWholeNumber(rilevaSpostamenti, 0) != 0,
      .srcPathStored = srcPath.has_value(),
      .trgDriveStored = trgDrive.has_value(),
  };
}

}  // namespace platform
