#include "text/pattern_index.h"

#include <cstring>

#include "text/byte_classes.h"

namespace plovix {

namespace {

// The smallest table: lists of a few patterns stay within a cache line or two.
constexpr size_t kFirstSlots = 16;
// Spreads the hash's bits over the whole word before the table's bits are
// taken from its top (Fibonacci hashing); a prefix and a fixed text of the
// same bytes start their probes apart.
constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kPrefixSalt = 0xC2B2AE3D27D4EB4Full;

}  // namespace

size_t PatternIndex::home(uint64_t hash, bool prefix, uint32_t* check) const {
  uint64_t spread = (hash ^ (prefix ? kPrefixSalt : 0)) * kSpread;
  *check = (static_cast<uint32_t>(spread) & ~1u) | (prefix ? 1u : 0u);
  return static_cast<size_t>(spread >> shift_);
}

uint32_t PatternIndex::find(uint64_t hash, std::string_view folded, bool prefix) const {
  uint32_t check = 0;
  size_t mask = slots_.size() - 1;
  for (size_t at = home(hash, prefix, &check);; at = (at + 1) & mask) {
    const Slot& slot = slots_[at];
    if (slot.set == kNone) return kNone;
    if (slot.check != check) continue;
    const Set& set = sets_[slot.set];
    if (set.length == folded.size() &&
        std::memcmp(texts_.data() + set.offset, folded.data(), folded.size()) == 0) {
      return slot.set;
    }
  }
}

void PatternIndex::place(uint32_t set, uint64_t hash, bool prefix) {
  uint32_t check = 0;
  size_t mask = slots_.size() - 1;
  size_t at = home(hash, prefix, &check);
  while (slots_[at].set != kNone) at = (at + 1) & mask;
  slots_[at] = Slot{set, check};
}

void PatternIndex::rehash(size_t slots) {
  slots_.assign(slots, Slot());
  // The table's size is a power of two: its index is the spread hash's top bits.
  shift_ = 64;
  for (size_t size = slots; size > 1; size /= 2) --shift_;
  for (uint32_t i = 0; i < sets_.size(); ++i) {
    std::string_view text(texts_.data() + sets_[i].offset, sets_[i].length);
    place(i, foldedHash(text), prefixSet_[i]);
  }
}

void PatternIndex::reserve(size_t sets, size_t bytes) {
  texts_.reserve(bytes);
  sets_.reserve(sets);
  prefixSet_.reserve(sets);
  size_t slots = kFirstSlots;
  while (slots / 4 * 3 < sets) slots *= 2;
  if (slots > slots_.size()) rehash(slots);
}

uint32_t PatternIndex::add(std::string_view fixed, bool prefix, uint32_t rank) {
  std::string folded = foldedText(fixed);
  uint64_t hash = foldedHash(folded);
  if (!slots_.empty()) {
    uint32_t found = find(hash, folded, prefix);
    if (found != kNone) {
      sets_[found].rank = std::min(sets_[found].rank, rank);
      return found;
    }
  }
  if ((sets_.size() + 1) * 4 > slots_.size() * 3) {
    rehash(slots_.empty() ? kFirstSlots : 2 * slots_.size());
  }
  auto set = static_cast<uint32_t>(sets_.size());
  sets_.push_back(Set{texts_.size(), static_cast<uint32_t>(folded.size()), rank});
  prefixSet_.push_back(prefix);
  texts_.append(folded);
  place(set, hash, prefix);
  if (folded.empty()) {
    (prefix ? emptyPrefix_ : emptyFixed_) = set;
    return set;
  }
  auto first = static_cast<unsigned char>(folded[0]);
  (prefix ? prefixMask_ : fixedMask_)[first] |= lengthBit(folded.size());
  if (prefix && folded.size() >= kLongLength) {
    if (longPrefixes_.size() <= folded.size()) longPrefixes_.resize(folded.size() + 1);
    longPrefixes_[folded.size()] = true;
  }
  return set;
}

}  // namespace plovix
