#ifndef PLOVIX_OUTPUT_WORD_INDEX_H_
#define PLOVIX_OUTPUT_WORD_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "os/process.h"

namespace plovix {

// A set of the words of a text held whole elsewhere, each kept as its offset
// into the text with a few bits of its hash beside it: 4 bytes a slot, where
// a table of strings would hold a copy of every word and its bookkeeping
// (ten million lines of a number file took gigabytes that way). The caller
// hashes what a word stands for and tells whether the word at an offset is
// the one looked for; the bits of the hash spare most of those looks.
class WordIndex {
 public:
  // What find() and insert() give when no word is kept.
  static constexpr uint32_t kNone = UINT32_MAX;
  // The largest offset a slot holds: 28 bits, the other 4 hold the hash's.
  static constexpr uint32_t kMostOffset = (uint32_t{1} << 28) - 1;

  // Room for `count` words before it grows.
  explicit WordIndex(size_t count = 0) { resize(count); }

  // How many words are kept.
  size_t size() const { return size_; }

  // The offset of the word kept under `hash` that `same(offset)` accepts,
  // else kNone.
  template <typename Same>
  uint32_t find(uint64_t hash, Same same) const {
    uint64_t mixed = mix(hash);
    uint32_t mark = markOf(mixed);
    for (size_t at = home(mixed);; at = next(at)) {
      uint32_t slot = slots_[at];
      if (slot == kEmpty) return kNone;
      if ((slot & kMarkBits) == mark && same(slot >> kMarkWidth)) return slot >> kMarkWidth;
    }
  }

  // Has the slot that find(hash) looks at first fetched into the cache, for
  // a look some words later. Inlined always: GCC takes a function that only
  // fetches for a function without effect, and drops the calls of it.
  [[gnu::always_inline]] void prefetch(uint64_t hash) const {
    __builtin_prefetch(&slots_[home(mix(hash))]);
  }

  // Keeps `offset` (at most kMostOffset) under `hash`, unless a word that
  // `same` accepts is kept there already: then gives that word's offset,
  // else kNone. Growing asks `hashAt(offset)` for each kept word's hash.
  template <typename Same, typename HashAt>
  uint32_t insert(uint64_t hash, uint32_t offset, Same same, HashAt hashAt) {
    uint32_t found = find(hash, same);
    if (found != kNone) return found;
    if (size_ + 1 > room_) grow(hashAt);
    place(mix(hash), offset);
    ++size_;
    return kNone;
  }

 private:
  // 15 marks, never 15 itself: an empty slot is all ones, which no offset
  // with its mark can be.
  static constexpr uint32_t kMarkWidth = 4;
  static constexpr uint32_t kMarkBits = (1u << kMarkWidth) - 1;
  static constexpr uint32_t kEmpty = UINT32_MAX;

  // Spreads a hash whose low or high bits alone are weak (FNV-1a's) over
  // all 64 (the finisher of MurmurHash3).
  static uint64_t mix(uint64_t hash) {
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    return hash;
  }
  static uint32_t markOf(uint64_t mixed) { return static_cast<uint32_t>(mixed % kMarkBits); }
  size_t home(uint64_t mixed) const {
    return static_cast<size_t>(((mixed >> 32) * slots_.size()) >> 32);
  }
  size_t next(size_t at) const { return at + 1 < slots_.size() ? at + 1 : 0; }

  void place(uint64_t mixed, uint32_t offset) {
    size_t at = home(mixed);
    while (slots_[at] != kEmpty) at = next(at);
    slots_[at] = offset << kMarkWidth | markOf(mixed);
  }

  // Makes room for `count` words, at most four fifths of the slots full: a
  // search past a fuller stretch of slots would take long.
  // The slots of millions of words are looked at in no order: in large
  // pages a look misses the processor's page table far less often.
  void resize(size_t count) {
    room_ = count;
    size_t slots = count + count / 4 + 8;
    std::vector<uint32_t>().swap(slots_);
    slots_.reserve(slots);
    preferLargePages(slots_.data(), slots * sizeof(uint32_t));
    slots_.assign(slots, kEmpty);
  }

  template <typename HashAt>
  void grow(HashAt hashAt) {
    std::vector<uint32_t> old;
    old.swap(slots_);
    resize(room_ * 2 + 64);
    for (uint32_t slot : old) {
      if (slot != kEmpty) place(mix(hashAt(slot >> kMarkWidth)), slot >> kMarkWidth);
    }
  }

  std::vector<uint32_t> slots_;
  size_t room_ = 0;  // words kept before it grows
  size_t size_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_WORD_INDEX_H_
