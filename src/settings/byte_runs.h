#ifndef PLOVIX_SETTINGS_BYTE_RUNS_H_
#define PLOVIX_SETTINGS_BYTE_RUNS_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

// SSE2 is part of every x86-64 processor; elsewhere, or in a build made with
// PLOVIX_PORTABLE_SCAN, the windows are looked at as two 64-bit words.
#if defined(__SSE2__) && !defined(PLOVIX_PORTABLE_SCAN)
#define PLOVIX_SCAN_WITH_SSE2 1
#include <emmintrin.h>
#endif

#include "settings/byte_classes.h"

// Runs of bytes in the scanner's buffer, looked at sixteen bytes at a time.
// The settings lookups pass every line of the file for every area, so these
// loops carry most of a lookup's work; a whole short field or line end is
// found with one test instead of a test per byte. Every function here may
// load up to fifteen bytes past the byte that stops it: the buffer keeps a
// NUL right after its last byte and padding behind that.

namespace plovix {
namespace byte_runs {

// How many bytes one look takes in.
constexpr size_t kWindow = 16;

#if defined(PLOVIX_SCAN_WITH_SSE2)

inline __m128i loadWindow(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Bit i set when byte i of the window at `at` is `value`.
inline uint32_t bitsEqual(const unsigned char* at, unsigned char value) {
  __m128i same = _mm_cmpeq_epi8(loadWindow(at), _mm_set1_epi8(static_cast<char>(value)));
  return static_cast<uint32_t>(_mm_movemask_epi8(same));
}

// Bit i set when byte i of the window at `at` is below 0x21 (a blank, a
// line end or a control byte).
inline uint32_t bitsBelow21(const unsigned char* at) {
  // Unsigned order as signed order: flip the top bit of both sides.
  const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
  __m128i below = _mm_cmplt_epi8(_mm_xor_si128(loadWindow(at), flip),
                                 _mm_set1_epi8(static_cast<char>(0x21 ^ 0x80)));
  return static_cast<uint32_t>(_mm_movemask_epi8(below));
}

#else

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kLowBits = 0x7F * kEveryByte;

inline uint64_t loadEight(const unsigned char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, sizeof eight);
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  eight = __builtin_bswap64(eight);
#endif
  return eight;
}

// One bit per byte from the top bit of each byte of `marks`.
inline uint32_t packTopBits(uint64_t marks) {
  return static_cast<uint32_t>(((marks >> 7) * 0x0102040810204080u) >> 56);
}

// The top bit of every zero byte of `eight`, and of no other byte.
inline uint64_t zeroBytes(uint64_t eight) {
  return ~(((eight & kLowBits) + kLowBits) | eight | kLowBits);
}

inline uint32_t bitsEqual(const unsigned char* at, unsigned char value) {
  uint64_t pattern = value * kEveryByte;
  return packTopBits(zeroBytes(loadEight(at) ^ pattern)) |
         packTopBits(zeroBytes(loadEight(at + 8) ^ pattern)) << 8;
}

inline uint32_t bitsBelow21(const unsigned char* at) {
  auto below = [](uint64_t eight) {
    return ~(((eight & kLowBits) + (0x80 - 0x21) * kEveryByte) | eight) & ~kLowBits;
  };
  return packTopBits(below(loadEight(at))) | packTopBits(below(loadEight(at + 8))) << 8;
}

#endif

// The index of the lowest set bit of `bits` (bits != 0).
inline size_t lowestBit64(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<size_t>(__builtin_ctzll(bits));
#else
  size_t index = 0;
  while ((bits & 1) == 0) {
    bits >>= 1;
    ++index;
  }
  return index;
#endif
}

// The index of the lowest set bit of a window's `bits` (bits != 0).
inline size_t lowestBit(uint32_t bits) { return lowestBit64(bits); }

// The end of the run of word bytes from `position`; the NUL behind the
// buffered bytes ends it at the latest.
inline size_t passWordBytes(const unsigned char* bytes, size_t position) {
  for (;;) {
    uint32_t stops = bitsBelow21(bytes + position);
    if (stops == 0) {
      position += kWindow;
      continue;
    }
    position += lowestBit(stops);
    // A few control bytes below 0x21 are word bytes all the same.
    if (kClasses.of[bytes[position]] != kWordByte) return position;
    ++position;
  }
}

// The end of the run of whitespace and CRs from `position`; settings files
// line their columns up with runs of blanks.
inline size_t passPassableBytes(const unsigned char* bytes, size_t position) {
  for (;;) {
    uint32_t others = ~bitsEqual(bytes + position, ' ') & 0xFFFFu;
    if (others == 0) {
      position += kWindow;
      continue;
    }
    position += lowestBit(others);
    if (!kPassable.of[bytes[position]]) return position;
    ++position;
  }
}

// The end of the run of word bytes and blanks in [position, limit): the
// first line feed or careful byte (NUL, CR, Ctrl-Z), or `limit`. The limit
// keeps a rest of a line that may take only a few bytes from being searched
// to the buffer's end.
inline size_t passRestBytes(const unsigned char* bytes, size_t position, size_t limit) {
  for (; position < limit; position += kWindow) {
    const unsigned char* at = bytes + position;
    uint32_t stops = bitsEqual(at, kLineFeed) | bitsEqual(at, 0) |
                     bitsEqual(at, kCarriageReturn) | bitsEqual(at, kCtrlZ);
    if (stops != 0) {
      size_t found = position + lowestBit(stops);
      return found < limit ? found : limit;
    }
  }
  return limit;
}

// The position of the first line feed in [position, limit), or `limit` when
// there is none.
inline size_t findLineFeed(const unsigned char* bytes, size_t position, size_t limit) {
  // Most rests end within a window.
  uint32_t marks = bitsEqual(bytes + position, kLineFeed);
  if (marks != 0) {
    size_t first = position + lowestBit(marks);
    return first < limit ? first : limit;
  }
  if (limit - position <= kWindow) return limit;
  const void* found = std::memchr(bytes + position + kWindow, kLineFeed, limit - position - kWindow);
  return found == nullptr ? limit
                          : static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
}

}  // namespace byte_runs
}  // namespace plovix

#endif  // PLOVIX_SETTINGS_BYTE_RUNS_H_
