/*
 * Builds a CycleChoices from three keys of one settings section; the flag's fallback passes
 * through ReadFlag as text, like a stored value.
 */
#include "platform/cycle_settings.h"

#include "platform/profile_values.h"

namespace platform {

CycleChoices ReadCycleChoices(const ProfileFile& file) {
  return CycleChoices{
      .srcPath = file.ReadString(kSettingsSection, "SrcPath", "D:\\usr\\"),
      .trgDrive = file.ReadString(kSettingsSection, "TrgDrive", "G"),
      .cancellaSeCopiati =
          ReadFlag(file.ReadString(kSettingsSection, "ShowCancellaSeCopiati", "1")),
  };
}

}  // namespace platform
