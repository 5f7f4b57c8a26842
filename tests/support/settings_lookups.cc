#include "support/settings_lookups.h"

namespace plovix {

std::optional<std::string> tagValue(SettingsFile* settings, std::string_view key,
                                    std::string_view tag) {
  const TagRule* rule = firstMatchingRule(settings->tagRules(key, PatternKind::kWord), tag);
  if (rule == nullptr) return std::nullopt;
  return rule->value;
}

bool tagMatches(SettingsFile* settings, std::string_view key, std::string_view tag) {
  return firstMatchingRule(settings->tagRules(key, PatternKind::kRest), tag) != nullptr;
}

}  // namespace plovix
