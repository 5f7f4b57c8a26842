#ifndef PLOVIX_TEXT_PATTERN_INDEX_H_
#define PLOVIX_TEXT_PATTERN_INDEX_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/text_match.h"

namespace plovix {

// Finds which patterns of a long list match a text at a cost that grows
// with the text, never with the list: a pattern is a fixed text that the
// text must equal, or a prefix that it must begin with, both with A to Z
// taken as a to z. The fixed patterns are found by the hash of the whole
// text, the prefixes by the hash of the text's first bytes at each length
// some prefix has. Patterns equal in that sense form one set, which keeps
// the smallest rank given to any of them: a list's first match is the
// lowest rank among the sets that match.
class PatternIndex {
 public:
  // No set, no rank.
  static constexpr uint32_t kNone = UINT32_MAX;

  // Adds the pattern `fixed` (a prefix when `prefix`) of rank `rank`;
  // returns its set. Sets are numbered from 0 in the order they first come.
  uint32_t add(std::string_view fixed, bool prefix, uint32_t rank);

  // Makes room for `sets` sets of `bytes` bytes in all, ahead of the adds.
  void reserve(size_t sets, size_t bytes);

  // How many sets there are.
  size_t setCount() const { return sets_.size(); }
  // The smallest rank given to a pattern of `set`.
  uint32_t rankOf(uint32_t set) const { return sets_[set].rank; }

  // Calls `visit(set)` once for each set that matches the text whose
  // folded form (foldLetters) is `folded`.
  template <typename Visit>
  void forEachMatch(std::string_view folded, Visit&& visit) const;

  // The smallest rank among the sets that match the text whose folded form
  // is `folded`, or kNone where none does.
  uint32_t lowestRank(std::string_view folded) const {
    uint32_t lowest = kNone;
    forEachMatch(folded, [&](uint32_t set) { lowest = std::min(lowest, sets_[set].rank); });
    return lowest;
  }

 private:
  struct Set {
    size_t offset;    // of its folded text in texts_
    uint32_t length;  // of that text: a line of a settings or Husky file at most
    uint32_t rank;
  };
  // A place of the hash table: a set, and bits of its hash, the lowest bit
  // telling a prefix, that most probes are told apart by.
  struct Slot {
    uint32_t set = kNone;
    uint32_t check = 0;
  };

  // The place a text of hash `hash` starts its probe at, and its check.
  size_t home(uint64_t hash, bool prefix, uint32_t* check) const;
  // The set of the folded text `folded` of hash `hash`, or kNone.
  uint32_t find(uint64_t hash, std::string_view folded, bool prefix) const;
  // Puts `set` into the table, at its text's hash.
  void place(uint32_t set, uint64_t hash, bool prefix);
  // Makes the table `slots` places large (a power of two) and places every
  // set again.
  void rehash(size_t slots);

  std::string texts_;  // the sets' folded texts, one after another
  std::vector<Set> sets_;
  std::vector<bool> prefixSet_;      // by set: a prefix
  std::vector<Slot> slots_;          // a power of two of them, at most 3/4 used
  int shift_ = 64;                   // 64 less the bits of a place's index
  std::vector<bool> prefixLengths_;  // [n]: some prefix has n bytes
  size_t fixedSets_ = 0;             // sets that are no prefix
};

template <typename Visit>
void PatternIndex::forEachMatch(std::string_view folded, Visit&& visit) const {
  if (sets_.empty()) return;
  // The prefixes are looked up while the hash of the whole text is made:
  // each length some prefix has costs one probe.
  size_t prefixEnd = std::min(folded.size() + 1, prefixLengths_.size());
  size_t hashed = fixedSets_ > 0 ? folded.size() : (prefixEnd > 0 ? prefixEnd - 1 : 0);
  uint64_t hash = kFoldedHashStart;
  for (size_t length = 0;; ++length) {
    if (length < prefixEnd && prefixLengths_[length]) {
      uint32_t set = find(hash, folded.substr(0, length), true);
      if (set != kNone) visit(set);
    }
    if (length >= hashed) break;
    hash = foldedHashStep(hash, folded[length]);
  }
  if (fixedSets_ == 0) return;
  uint32_t set = find(hash, folded, false);
  if (set != kNone) visit(set);
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_PATTERN_INDEX_H_
