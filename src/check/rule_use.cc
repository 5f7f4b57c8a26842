#include "check/rule_use.h"

#include <algorithm>

namespace plovix {

RuleUse::RuleUse(const TagRuleIndex& index) : index_(index), sets_(index.setCount()) {}

void RuleUse::use(std::string_view folded) {
  matching_.clear();
  index_.forEachMatchingSet(folded, [&](uint32_t set) { matching_.push_back(set); });
  if (matching_.empty()) return;
  // The first rule of the earliest set is the first rule that matches.
  uint32_t winner = *std::min_element(
      matching_.begin(), matching_.end(),
      [&](uint32_t a, uint32_t b) { return index_.firstRuleOf(a) < index_.firstRuleOf(b); });
  auto winnerRule = static_cast<uint32_t>(index_.firstRuleOf(winner));
  for (uint32_t set : matching_) {
    SetUse& use = sets_[set];
    if (use.winner == kNotMatched) use.winner = winnerRule;
    if (set == winner) use.firstChosen = true;
  }
}

bool RuleUse::matched(size_t rule) const {
  uint32_t set = index_.setOf(rule);
  return set != TagRuleIndex::kNoSet && sets_[set].winner != kNotMatched;
}

bool RuleUse::chosen(size_t rule) const {
  uint32_t set = index_.setOf(rule);
  return set != TagRuleIndex::kNoSet && sets_[set].firstChosen && index_.firstRuleOf(set) == rule;
}

size_t RuleUse::hiddenBy(size_t rule) const {
  // Every rule of a set matches the same texts, so the first text one
  // matched is the first its set matched; one that never won lost there.
  if (!matched(rule)) return 0;
  return index_.rule(sets_[index_.setOf(rule)].winner).line;
}

}  // namespace plovix
