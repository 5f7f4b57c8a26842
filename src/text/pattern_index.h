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
// a prefix of the text's first byte has. Patterns equal in that sense form one set, which keeps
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

  // Lengths as the masks below hold them: 1 to 62 each a bit of its own,
  // 63 and more the top bit.
  static constexpr size_t kLongLength = 63;
  static uint64_t lengthBit(size_t length) { return uint64_t{1} << std::min(length, kLongLength); }
  // Visits the prefix sets of `folded` of a length past the masks' own.
  template <typename Visit>
  void visitLongPrefixes(std::string_view folded, uint64_t* hash, size_t* hashed,
                         Visit& visit) const;

  std::string texts_;  // the sets' folded texts, one after another
  std::vector<Set> sets_;
  std::vector<bool> prefixSet_;     // by set: a prefix
  std::vector<Slot> slots_;         // a power of two of them, at most 3/4 used
  int shift_ = 64;                  // 64 less the bits of a place's index
  std::vector<bool> longPrefixes_;  // [n], n from kLongLength on: some prefix has n bytes
  // By first folded byte, the lengths (lengthBit) of the prefixes and of the
  // fixed texts that begin with it: most texts of a short list are told by
  // these alone that nothing matches, and a long list's text is probed only
  // at the lengths its first byte has.
  uint64_t prefixMask_[256] = {};
  uint64_t fixedMask_[256] = {};
  uint32_t emptyPrefix_ = kNone;  // the set of "*" alone, which every text begins with
  uint32_t emptyFixed_ = kNone;   // the set of the empty text
};

template <typename Visit>
void PatternIndex::forEachMatch(std::string_view folded, Visit&& visit) const {
  if (emptyPrefix_ != kNone) visit(emptyPrefix_);
  if (folded.empty()) {
    if (emptyFixed_ != kNone) visit(emptyFixed_);
    return;
  }
  auto first = static_cast<unsigned char>(folded[0]);
  uint64_t prefixes = prefixMask_[first];
  // No prefix longer than the text can match it.
  if (folded.size() < kLongLength) prefixes &= (lengthBit(folded.size()) << 1) - 1;
  bool fixed = (fixedMask_[first] & lengthBit(folded.size())) != 0;
  // Each text is hashed once, as far as the longest length it is probed at.
  uint64_t hash = kFoldedHashStart;
  size_t hashed = 0;
  while (prefixes != 0) {
    auto length = static_cast<size_t>(__builtin_ctzll(prefixes));
    prefixes &= prefixes - 1;
    if (length == kLongLength) {
      visitLongPrefixes(folded, &hash, &hashed, visit);
      break;
    }
    for (; hashed < length; ++hashed) hash = foldedHashStep(hash, folded[hashed]);
    uint32_t set = find(hash, folded.substr(0, length), true);
    if (set != kNone) visit(set);
  }
  if (!fixed) return;
  for (; hashed < folded.size(); ++hashed) hash = foldedHashStep(hash, folded[hashed]);
  uint32_t set = find(hash, folded, false);
  if (set != kNone) visit(set);
}

template <typename Visit>
void PatternIndex::visitLongPrefixes(std::string_view folded, uint64_t* hash, size_t* hashed,
                                     Visit& visit) const {
  size_t end = std::min(folded.size() + 1, longPrefixes_.size());
  for (size_t length = kLongLength; length < end; ++length) {
    if (!longPrefixes_[length]) continue;
    for (; *hashed < length; ++*hashed) *hash = foldedHashStep(*hash, folded[*hashed]);
    uint32_t set = find(*hash, folded.substr(0, length), true);
    if (set != kNone) visit(set);
  }
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_PATTERN_INDEX_H_
