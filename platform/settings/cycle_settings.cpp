#include "platform/settings/cycle_settings.h"

#include <utility>

#include "platform/settings/profile_values.h"

namespace platform {

CycleChoices ReadCycleChoices(const ProfileFile& file) {
  std::string versioniGiorni = file.ReadString(kSettingsSection, "VersioniGiorni", "");
  const int days = ReadWholeNumber(versioniGiorni, 0);
  return CycleChoices{
      .srcPath = file.ReadString(kSettingsSection, "SrcPath", "D:\\usr\\"),
      .trgDrive = file.ReadString(kSettingsSection, "TrgDrive", "G"),
      .cancellaSeCopiati =
          ReadFlag(file.ReadString(kSettingsSection, "ShowCancellaSeCopiati", "1")),
      .versioniGiorniText = std::move(versioniGiorni),
      .versioniGiorni = days > 0 ? days : 0,
  };
}

}  // namespace platform
