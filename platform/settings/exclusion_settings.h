#pragma once
// The exclusion rules as the settings file stores them: section "Escludi", keys "Regola1",
// "Regola2", ... numbered from 1, a missing number ending the list. Re-entrant.
#include <string>
#include <utility>
#include <vector>

#include "platform/settings/profile_text.h"

namespace platform {

inline constexpr char kExclusionSection[] = "Escludi";

struct StoredRule {
  std::string key;   // "Regola2", as the program names it
  std::string text;  // the value as it stands
};

// The stored rules in key order. A file that does not exist gives the defaults, the rules a
// settings file holds when the program creates it; an existing file without the section gives
// none.
std::vector<StoredRule> ReadExclusionRules(const ProfileText& settings);

// The section's keys and values in a settings file that the program creates: the system's own
// folders at a drive's root, "\$RECYCLE.BIN\", "\System Volume Information\", "\.Trash-*\" and
// "\lost+found\".
std::vector<std::pair<std::string, std::string>> DefaultExclusionValues();

}  // namespace platform
