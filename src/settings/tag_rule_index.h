#ifndef PLOVIX_SETTINGS_TAG_RULE_INDEX_H_
#define PLOVIX_SETTINGS_TAG_RULE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/tag_rule.h"
#include "text/pattern_index.h"

namespace plovix {

// The first-match reading of one rule list (SKIP, Priv, ngpath, ngtypes),
// made once for every text the run tests: an exact pattern is found by the
// hash of the folded text, a PATTERN* by the hash of the text's first
// bytes, so a lookup costs the same for three rules as for 300,000. Rules
// whose patterns differ only in the case of A to Z match the same texts:
// they form one set, of which only the first in file order can ever be
// chosen. The run's lookups and --check's account of which rules count
// both come from here.
class TagRuleIndex {
 public:
  // The set of a rule whose pattern is empty: it matches nothing.
  static constexpr uint32_t kNoSet = PatternIndex::kNone;

  // Indexes `rules`, which must outlive the index and not change.
  explicit TagRuleIndex(const std::vector<TagRule>& rules);

  // The first rule in file order whose pattern matches the text whose
  // folded form (foldLetters) is `folded`, or null.
  const TagRule* firstMatch(std::string_view folded) const {
    uint32_t first = patterns_.lowestRank(folded);
    return first == PatternIndex::kNone ? nullptr : &(*rules_)[first];
  }

  // The rule at `place` (0 the first) of the list indexed.
  const TagRule& rule(size_t place) const { return (*rules_)[place]; }
  // How many sets the rules form.
  size_t setCount() const { return patterns_.setCount(); }
  // The set of the rule at `place` (0 the first), or kNoSet.
  uint32_t setOf(size_t place) const { return setOf_[place]; }
  // The place of the first rule of `set`: the one rule of it that can win.
  size_t firstRuleOf(uint32_t set) const { return patterns_.rankOf(set); }
  // Calls `visit(set)` once for each set whose pattern matches the text
  // whose folded form is `folded`.
  template <typename Visit>
  void forEachMatchingSet(std::string_view folded, Visit&& visit) const {
    patterns_.forEachMatch(folded, visit);
  }

 private:
  const std::vector<TagRule>* rules_;
  PatternIndex patterns_;        // ranked by the rules' places
  std::vector<uint32_t> setOf_;  // by rule
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TAG_RULE_INDEX_H_
