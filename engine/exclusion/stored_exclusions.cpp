/*
 * Compiles the stored rules in the order they are read, sending each either into the result or,
 * with Add's reason, to unusable, so one bad rule does not stop the rest.
 */
#include "engine/exclusion/stored_exclusions.h"

#include "platform/settings/exclusion_settings.h"

namespace engine {

ExclusionRules LoadExclusionRules(const platform::ProfileFile& file,
                                  std::vector<platform::UnusableLine>& unusable) {
  ExclusionRules rules;
  std::string reason;
  for (const platform::StoredRule& stored : platform::ReadExclusionRules(file)) {
    if (!rules.Add(stored.text, reason)) {
      unusable.push_back({platform::kExclusionSection, stored.key + "=" + stored.text, reason});
    }
  }
  return rules;
}

}  // namespace engine
