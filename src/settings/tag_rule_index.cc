#include "settings/tag_rule_index.h"

namespace plovix {

TagRuleIndex::TagRuleIndex(const std::vector<TagRule>& rules)
    : rules_(&rules), setOf_(rules.size(), kNoSet) {
  size_t bytes = 0;
  for (const TagRule& rule : rules) bytes += rule.pattern.size();
  patterns_.reserve(rules.size(), bytes);
  // A rank past the last one a set can hold is never reached: no settings
  // file of the size a run reads holds that many lines.
  for (size_t i = 0; i < rules.size() && i < PatternIndex::kNone; ++i) {
    std::string_view pattern = rules[i].pattern;
    // An empty pattern matches nothing; a trailing "*" makes the rest a
    // prefix, a lone "*" the prefix every text begins with.
    if (pattern.empty()) continue;
    bool prefix = pattern.back() == '*';
    if (prefix) pattern.remove_suffix(1);
    setOf_[i] = patterns_.add(pattern, prefix, static_cast<uint32_t>(i));
  }
}

}  // namespace plovix
