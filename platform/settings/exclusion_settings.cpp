#include "platform/settings/exclusion_settings.h"

#include <optional>

namespace platform {

namespace {

std::string RuleKey(std::size_t number) { return "Regola" + std::to_string(number); }

}  // namespace

std::vector<std::pair<std::string, std::string>> DefaultExclusionValues() {
  const char* const rules[] = {"\\$RECYCLE.BIN\\", "\\System Volume Information\\", "\\.Trash-*\\",
                               "\\lost+found\\"};
  std::vector<std::pair<std::string, std::string>> values;
  for (const char* rule : rules) values.emplace_back(RuleKey(values.size() + 1), rule);
  return values;
}

std::vector<StoredRule> ReadExclusionRules(const ProfileText& settings) {
  std::vector<StoredRule> rules;
  if (settings.Missing()) {
    for (auto& [key, text] : DefaultExclusionValues()) rules.push_back({key, text});
    return rules;
  }
  for (;;) {
    std::string key = RuleKey(rules.size() + 1);
    std::optional<std::string> text = settings.Find(kExclusionSection, key);
    if (!text) return rules;
    rules.push_back({std::move(key), std::move(*text)});
  }
}

}  // namespace platform
