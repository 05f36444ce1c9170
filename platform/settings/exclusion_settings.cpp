/*
 * Reads the numbered exclusion rules one key at a time until a number is missing, or supplies the
 * built-in ones when there is no settings file.
 */
#include "platform/settings/exclusion_settings.h"

namespace platform {

namespace {

std::string RuleKey(std::size_t number) { return "Regola" + std::to_string(number); }

}  // namespace

std::vector<std::pair<std::string, std::string>> DefaultExclusionValues() {
  const char* const rules[] = {"\\$RECYCLE.BIN\\", "\\System Volume Information\\", "\\.Trash-*\\",
                               "\\lost+found\\"};
  std::vector<std::pair<std::string, std::string>> values;
  // The size before the insertion gives the number, so the first rule becomes "Regola1".
  for (const char* rule : rules) values.emplace_back(RuleKey(values.size() + 1), rule);
  return values;
}

std::vector<StoredRule> ReadExclusionRules(const ProfileFile& file) {
  std::vector<StoredRule> rules;
  if (file.Missing()) {
    for (auto& [key, text] : DefaultExclusionValues()) rules.push_back({key, text});
    return rules;
  }
  for (;;) {
    std::string key = RuleKey(rules.size() + 1);
    std::string text = file.ReadString(kExclusionSection, key, kMissingValue);
    // An empty value is still a rule and the reading goes on; with Regola1, Regola2 and Regola4
    // stored, two rules come back.
    if (text == kMissingValue) return rules;
    rules.push_back({std::move(key), std::move(text)});
  }
}

}  // namespace platform
