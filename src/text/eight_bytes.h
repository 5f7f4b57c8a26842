#ifndef PLOVIX_TEXT_EIGHT_BYTES_H_
#define PLOVIX_TEXT_EIGHT_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plovix {

// Words, lines and table fields are mostly bytes that need nothing done, so
// the scanner and the writers look for the few that do eight at a time in
// one 64-bit number: each test below leaves the high bit of a byte set (a
// mark) where that byte is one looked for. Finding the first mark by its
// position, not by testing the bytes again one by one, saves a loop whose
// length the processor cannot foresee.

// One in every byte: multiplied by a byte value, that value in all eight.
constexpr uint64_t kEachByte = 0x0101010101010101u;

#if !defined(__BYTE_ORDER__) || \
    (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__ && __BYTE_ORDER__ != __ORDER_BIG_ENDIAN__)
#error "loadEight needs to know the byte order"
#endif

// The eight bytes from `at`, the first in the lowest byte of the number.
inline uint64_t loadEight(const unsigned char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, sizeof eight);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  eight = __builtin_bswap64(eight);
#endif
  return eight;
}

// Marks the bytes of `eight` below `limit` (at most 0x80). The first mark is
// exact; a byte after a marked one may be marked although it is not below.
inline uint64_t marksBelow(uint64_t eight, unsigned char limit) {
  return (eight - limit * kEachByte) & ~eight & (0x80 * kEachByte);
}

// Marks the bytes of `eight` equal to `byte`, the first exactly, as
// marksBelow does.
inline uint64_t marksEqual(uint64_t eight, unsigned char byte) {
  uint64_t zeroWhereEqual = eight ^ (byte * kEachByte);
  return (zeroWhereEqual - kEachByte) & ~zeroWhereEqual & (0x80 * kEachByte);
}

// The position (0 to 7) of the first marked byte; `marks` must have one.
inline size_t firstMarked(uint64_t marks) {
  return static_cast<size_t>(__builtin_ctzll(marks)) / 8;
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_EIGHT_BYTES_H_
