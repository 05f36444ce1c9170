#pragma once
// The settings file of the program and the choices of the cycle that it stores: read alike by the
// window at start-up and by a batch run (which never writes it). Re-entrant.
#include <string>

#include "platform/settings/profile_text.h"

namespace platform {

inline constexpr char kSettingsFileName[] = "TROVASCO32.INI";
inline constexpr char kSettingsSection[] = "Defaults";

struct CycleChoices {
  std::string srcPath;             // "SrcPath", the source directory text
  std::string trgDrive;            // "TrgDrive", the target drive text
  bool cancellaSeCopiati;          // "ShowCancellaSeCopiati": handled rows leave the source list
  std::string versioniGiorniText;  // "VersioniGiorni" as the file holds it, empty when missing
  int versioniGiorni;  // its days of versions; 0 (the default, and for a negative value): none
  std::string
      rilevaSpostamentiText;  // "RilevaSpostamenti" as the file holds it, empty when missing
  bool rilevaSpostamenti;  // the update pass renames on the target what was moved (off by default)
  bool srcPathStored;      // the file holds "SrcPath" (else srcPath is the built-in default)
  bool trgDriveStored;     // the file holds "TrgDrive"
};

// The stored choices, each with its default where the file or the key is missing.
CycleChoices ReadCycleChoices(const ProfileText& settings);

}  // namespace platform
