#include "platform/settings/cycle_settings.h"

#include <utility>

#include "platform/settings/profile_values.h"

namespace platform {

CycleChoices ReadCycleChoices(const ProfileText& settings) {
  std::string versioniGiorni = settings.Value(kSettingsSection, "VersioniGiorni", "");
  const int days = ReadWholeNumber(versioniGiorni, 0);
  return CycleChoices{
      .srcPath = settings.Value(kSettingsSection, "SrcPath", "D:\\usr\\"),
      .trgDrive = settings.Value(kSettingsSection, "TrgDrive", "G"),
      .cancellaSeCopiati = ReadFlag(settings.Value(kSettingsSection, "ShowCancellaSeCopiati", "1")),
      .versioniGiorniText = std::move(versioniGiorni),
      .versioniGiorni = days > 0 ? days : 0,
  };
}

}  // namespace platform
