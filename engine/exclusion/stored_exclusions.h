#pragma once
// The exclusion rules of the settings file, compiled, for the window and the batch mode alike.
// Re-entrant.
#include <string>
#include <vector>

#include "engine/exclusion/exclusion_rules.h"
#include "platform/settings/profile_file.h"
#include "platform/settings/unusable_settings.h"

namespace engine {

// The usable rules of the file's section (its defaults when the file does not exist); each rule
// that cannot be used is left out and added to unusable ("Regola2=a|b" and why).
ExclusionRules LoadExclusionRules(const platform::ProfileFile& file,
                                  std::vector<platform::UnusableLine>& unusable);

}  // namespace engine
