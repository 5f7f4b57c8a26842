#include "text/eight_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace plovix {
namespace {

// The first position in `bytes` the plain byte test takes, or 8.
template <typename Test>
size_t firstPlain(const unsigned char (&bytes)[8], Test test) {
  for (size_t i = 0; i < 8; ++i) {
    if (test(bytes[i])) return i;
  }
  return 8;
}

// The first marked position, or 8 when none is marked.
size_t firstByMarks(uint64_t marks) { return marks == 0 ? 8 : firstMarked(marks); }

// The marks find the same first byte as a byte-by-byte test, whatever
// stands before and after it: bytes just above or below the value looked
// for, high bytes, and marked bytes behind it that a borrow could fake.
TEST(EightBytes, FirstMarkIsTheFirstByteLookedFor) {
  const unsigned char kAwkward[] = {0x00, 0x01, 0x1F, 0x20, 0x21, 0x5A, 0x5B, 0x5C, 0x7B,
                                    0x7C, 0x7D, 0x7F, 0x80, 0x81, 0xA0, 0xDB, 0xFC, 0xFF};
  const unsigned char kLimits[] = {0x01, 0x20, 0x21, 0x80};
  const unsigned char kValues[] = {0x00, 0x20, '[', '|', 0xFF};
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, sizeof kAwkward - 1);
  std::uniform_int_distribution<int> anyByte(0, 255);
  for (int round = 0; round < 200000; ++round) {
    unsigned char bytes[8];
    for (unsigned char& byte : bytes) {
      byte = round % 2 == 0 ? kAwkward[pick(random)] : static_cast<unsigned char>(anyByte(random));
    }
    uint64_t eight = loadEight(bytes);
    for (unsigned char limit : kLimits) {
      ASSERT_EQ(firstByMarks(marksBelow(eight, limit)),
                firstPlain(bytes, [&](unsigned char b) { return b < limit; }))
          << "below " << int{limit} << " round " << round;
    }
    for (unsigned char value : kValues) {
      ASSERT_EQ(firstByMarks(marksEqual(eight, value)),
                firstPlain(bytes, [&](unsigned char b) { return b == value; }))
          << "equal " << int{value} << " round " << round;
    }
  }
}

}  // namespace
}  // namespace plovix
