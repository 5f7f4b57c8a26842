#ifndef PLOVIX_SETTINGS_BYTE_RUNS_H_
#define PLOVIX_SETTINGS_BYTE_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "settings/byte_classes.h"

// Runs of bytes in the scanner's buffer, looked at eight bytes at a time.
// The settings lookups pass every line of the file for every area, so these
// loops carry most of a lookup's work. Every function here may load up to
// seven bytes past the byte that stops it: the buffer keeps a NUL right
// after its last byte and padding behind that.

namespace plovix {
namespace byte_runs {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x80 * kEveryByte;
constexpr uint64_t kLowBits = 0x7F * kEveryByte;

// The eight bytes from `at`, the first in the lowest bits.
inline uint64_t loadEight(const unsigned char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, sizeof eight);
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  eight = __builtin_bswap64(eight);
#endif
  return eight;
}

// The high bit of every byte of `eight` that is zero, and of no other byte.
inline uint64_t zeroBytes(uint64_t eight) {
  return ~(((eight & kLowBits) + kLowBits) | eight | kLowBits);
}

// The high bit of every byte of `eight` below 0x21 (blank, line end,
// control byte), and of no other byte.
inline uint64_t bytesBelow21(uint64_t eight) {
  return ~(((eight & kLowBits) + (0x80 - 0x21) * kEveryByte) | eight) & kHighBits;
}

// The index of the first byte of `marks` that is not zero (marks != 0).
inline size_t firstMarked(uint64_t marks) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<size_t>(__builtin_ctzll(marks)) / 8;
#else
  size_t index = 0;
  while ((marks & 0xFF) == 0) {
    marks >>= 8;
    ++index;
  }
  return index;
#endif
}

// The end of the run of word bytes from `position`; the NUL behind the
// buffered bytes ends it at the latest.
inline size_t passWordBytes(const unsigned char* bytes, size_t position) {
  for (;;) {
    uint64_t marks = bytesBelow21(loadEight(bytes + position));
    if (marks == 0) {
      position += 8;
      continue;
    }
    position += firstMarked(marks);
    // A few control bytes below 0x21 are word bytes all the same.
    if (kClasses.of[bytes[position]] != kWordByte) return position;
    ++position;
  }
}

// The end of the run of whitespace and CRs from `position`; blanks are
// passed eight at a time, as settings files line their columns up with them.
inline size_t passPassableBytes(const unsigned char* bytes, size_t position) {
  constexpr uint64_t kEightBlanks = 0x20 * kEveryByte;
  for (;;) {
    uint64_t others = loadEight(bytes + position) ^ kEightBlanks;
    if (others == 0) {
      position += 8;
      continue;
    }
    position += firstMarked(others);
    if (!kPassable.of[bytes[position]]) return position;
    ++position;
  }
}

// The position of the first line feed in [position, limit), or `limit` when
// there is none.
inline size_t findLineFeed(const unsigned char* bytes, size_t position, size_t limit) {
  const void* found = std::memchr(bytes + position, kLineFeed, limit - position);
  return found == nullptr ? limit
                          : static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
}

// The line feeds from a position on, one after the other. Their positions
// come out of whole eight-byte loads, so passing a run of short lines does
// not wait for one search to end before the next begins.
class LineFeedCursor {
 public:
  // Starts at `from`; `end` (at most the buffered length) ends the search.
  LineFeedCursor(const unsigned char* bytes, size_t from, size_t end)
      : bytes_(bytes), base_(from), end_(end), marks_(marksAt(from)) {}

  // The next line feed, or `end` when there is none before it.
  size_t next() {
    while (marks_ == 0) {
      base_ += 8;
      if (base_ >= end_) return end_;
      marks_ = marksAt(base_);
    }
    size_t found = base_ + firstMarked(marks_);
    marks_ &= marks_ - 1;
    return found < end_ ? found : end_;
  }

 private:
  uint64_t marksAt(size_t at) const {
    constexpr uint64_t kEightLineFeeds = kLineFeed * kEveryByte;
    return zeroBytes(loadEight(bytes_ + at) ^ kEightLineFeeds);
  }

  const unsigned char* bytes_;
  size_t base_;
  size_t end_;
  uint64_t marks_;
};

}  // namespace byte_runs
}  // namespace plovix

#endif  // PLOVIX_SETTINGS_BYTE_RUNS_H_
