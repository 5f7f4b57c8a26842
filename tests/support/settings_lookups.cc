/*
 * Answers for one tag at a time from the rule index of a key, folding the tag's letters before the
 * match.
 */
#include "support/settings_lookups.h"

#include "text/text_match.h"

namespace plovix {

std::optional<std::string> tagValue(SettingsFile* settings, std::string_view key,
                                    std::string_view tag) {
  std::string folded;
  foldLetters(tag, &folded);
  const TagRule* rule = settings->tagIndex(key, PatternKind::kWord).firstMatch(folded);
  // No match gives nullopt, which stays distinct from a matching rule with an empty value.
  if (rule == nullptr) return std::nullopt;
  return rule->value;
}

bool tagMatches(SettingsFile* settings, std::string_view key, std::string_view tag) {
  std::string folded;
  foldLetters(tag, &folded);
  return settings->tagIndex(key, PatternKind::kRest).firstMatch(folded) != nullptr;
}

}  // namespace plovix
