#include "platform/settings/cycle_settings.h"

#include <utility>

#include "platform/settings/profile_values.h"

namespace platform {

CycleChoices ReadCycleChoices(const ProfileFile& file) {
  std::string versioniGiorni = file.ReadString(kSettingsSection, "VersioniGiorni", "");
  const int days = ReadWholeNumber(versioniGiorni, 0);
  const auto stored = [&file](const char* key, const char* fallback, bool& found) {
    std::string value = file.ReadString(kSettingsSection, key, kMissingValue);
    found = value != kMissingValue;
    return found ? value : std::string(fallback);
  };
  bool srcPathStored = false;
  bool trgDriveStored = false;
  std::string srcPath = stored("SrcPath", "D:\\usr\\", srcPathStored);
  std::string trgDrive = stored("TrgDrive", "G", trgDriveStored);
  return CycleChoices{
      .srcPath = std::move(srcPath),
      .trgDrive = std::move(trgDrive),
      .cancellaSeCopiati =
          ReadFlag(file.ReadString(kSettingsSection, "ShowCancellaSeCopiati", "1")),
      .versioniGiorniText = std::move(versioniGiorni),
      .versioniGiorni = days > 0 ? days : 0,
      .srcPathStored = srcPathStored,
      .trgDriveStored = trgDriveStored,
  };
}

}  // namespace platform
