#include "settings/tag_rule_index.h"

#include <algorithm>
#include <cstring>

#include "text/text_match.h"

namespace plovix {

TagRuleIndex::TagRuleIndex(const std::vector<TagRule>& rules) : rules_(&rules) {
  for (size_t i = 0; i < rules.size() && i < kNone; ++i) {
    std::string_view pattern = rules[i].pattern;
    // An empty pattern matches nothing; a lone "*" everything, and only the
    // first of those can ever be chosen.
    if (pattern.empty()) continue;
    bool prefix = pattern.back() == '*';
    if (prefix) pattern.remove_suffix(1);
    if (prefix && pattern.empty()) {
      if (anyNumber_ == kNone) anyNumber_ = static_cast<uint32_t>(i);
      continue;
    }
    Entry entry{std::string(), prefix, static_cast<uint32_t>(i)};
    foldLetters(pattern, &entry.folded);
    entries_.push_back(std::move(entry));
  }
  // Stable: within one first byte the rules keep their file order.
  std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return static_cast<unsigned char>(a.folded[0]) < static_cast<unsigned char>(b.folded[0]);
  });
  size_t at = 0;
  for (size_t byte = 0; byte <= 256; ++byte) {
    while (at < entries_.size() && static_cast<unsigned char>(entries_[at].folded[0]) < byte) {
      ++at;
    }
    groupStart_[byte] = static_cast<uint32_t>(at);
  }
}

const TagRule* TagRuleIndex::firstMatch(std::string_view foldedTag) const {
  uint32_t best = anyNumber_;
  if (!foldedTag.empty()) {
    unsigned char first = static_cast<unsigned char>(foldedTag[0]);
    for (uint32_t i = groupStart_[first]; i < groupStart_[first + 1]; ++i) {
      const Entry& entry = entries_[i];
      // Later rules of the group cannot beat the "*" rule before them.
      if (entry.number > best) break;
      size_t size = entry.folded.size();
      bool fits = entry.prefix ? foldedTag.size() >= size : foldedTag.size() == size;
      if (fits && std::memcmp(foldedTag.data(), entry.folded.data(), size) == 0) {
        best = entry.number;
        break;
      }
    }
  }
  return best == kNone ? nullptr : &(*rules_)[best];
}

}  // namespace plovix
