#ifndef PLOVIX_SETTINGS_TAG_RULE_INDEX_H_
#define PLOVIX_SETTINGS_TAG_RULE_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/tag_rule.h"

namespace plovix {

// The first-match reading of one SKIP or Priv list, made once for every
// area the run tests: the patterns folded and grouped by their first byte,
// so that a tag is compared only with the rules that can match it.
class TagRuleIndex {
 public:
  // Indexes `rules`, which must outlive the index and not change.
  explicit TagRuleIndex(const std::vector<TagRule>& rules);

  // The first rule in file order whose pattern matches the tag whose
  // folded form (foldLetters) is `foldedTag`, or null.
  const TagRule* firstMatch(std::string_view foldedTag) const;

 private:
  // One rule with a fixed part: the pattern folded, without its "*".
  struct Entry {
    std::string folded;
    bool prefix;      // the pattern ended in "*": any tag that starts so
    uint32_t number;  // its place in the list, the first being 0
  };

  static constexpr uint32_t kNone = UINT32_MAX;

  const std::vector<TagRule>* rules_;
  std::vector<Entry> entries_;  // by first folded byte, in file order within
  uint32_t groupStart_[257];    // entries of first byte b: [b] up to [b + 1]
  uint32_t anyNumber_ = kNone;  // the first "*" rule: it matches every tag
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TAG_RULE_INDEX_H_
