#ifndef PLOVIX_CHECK_RULE_USE_H_
#define PLOVIX_CHECK_RULE_USE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "settings/tag_rule.h"
#include "settings/tag_rule_index.h"

namespace plovix {

// How the texts a run looks up used one list of first-match rules: which
// rules matched some text, which won for one, and which earlier rule won
// where a rule never does. Kept by the sets of the list's index, so that a
// text costs what its lookup costs however long the list.
class RuleUse {
 public:
  // Keeps the use of the rules of `index`, which must outlive this.
  explicit RuleUse(const TagRuleIndex& index);

  // The text whose folded form (foldLetters) is `folded` was looked up; the
  // first rule that matches it wins.
  void use(std::string_view folded);

  // Some text matched the rule at `rule` (0 the first).
  bool matched(size_t rule) const;
  // The rule at `rule` won for some text.
  bool chosen(size_t rule) const;
  // For a rule that matched but never won: the line of the rule that won
  // for the first text it matched.
  size_t hiddenBy(size_t rule) const;

 private:
  // What the texts did with one set of the index, in 8 bytes: a list of
  // 300,000 rules keeps as many.
  struct SetUse {
    uint32_t winner = kNotMatched;  // the rule that won the first text it matched
    bool firstChosen = false;       // its first rule, the only one that can, won
  };
  static constexpr uint32_t kNotMatched = UINT32_MAX;

  const TagRuleIndex& index_;
  std::vector<SetUse> sets_;
  std::vector<uint32_t> matching_;  // the sets of the text being used
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_RULE_USE_H_
