// The fast loops over the scanner's buffer look at sixteen bytes at a time
// and stop on the NUL behind the buffered bytes. Each one is compared here
// with a plain loop over one byte at a time, from every position of buffers
// laid out as the scanner keeps them, so that a wrong mask, a missed window
// edge or a load past the padding shows (the last one in a sanitizer build).
#include "settings/byte_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "settings/byte_classes.h"
#include "support/generator.h"
#include "support/scanner_buffer.h"

namespace plovix {
namespace byte_runs {
namespace {

template <typename Picks>
uint32_t windowBits(const unsigned char* at, Picks picks) {
  uint32_t bits = 0;
  for (size_t i = 0; i < kWindow; ++i) {
    if (picks(at[i])) bits |= uint32_t{1} << i;
  }
  return bits;
}

template <typename Stops>
size_t firstStop(const unsigned char* bytes, size_t position, Stops stops) {
  while (!stops(bytes[position])) ++position;
  return position;
}

// Keeps the first disagreement between a fast loop and its reference only,
// so that a broken loop reports one line per buffer.
class Mismatch {
 public:
  template <typename T>
  void check(const char* what, int argument, size_t position, T got, T want) {
    if (!first_.empty() || got == want) return;
    std::ostringstream out;
    out << std::hex << what;
    if (argument >= 0) out << "(0x" << argument << ")";
    out << " from 0x" << position << ": got 0x" << got << ", want 0x" << want;
    first_ = out.str();
  }
  const std::string& first() const { return first_; }

 private:
  std::string first_;
};

// The bytes the window tests are asked about: every byte the loops stop on,
// a word control byte, letters of both cases and high bytes.
const unsigned char kValues[] = {0x00, 0x0A, 0x0D, 0x1A, 0x20, 0x09, 0x01, 'P', 'p', 0x80, 0xFF};

// The first disagreement of any loop with its reference over `text`, from
// every position up to the NUL; empty when all agree.
std::string firstMismatch(const std::string& text, unsigned char stale = 0) {
  std::vector<unsigned char> buffer = scannerBuffer(text, stale);
  const unsigned char* bytes = buffer.data();
  const size_t length = text.size();
  Mismatch m;
  for (size_t p = 0; p <= length; ++p) {
    const unsigned char* at = bytes + p;
    for (unsigned char value : kValues) {
      m.check("bitsEqual", value, p, bitsEqual(at, value),
              windowBits(at, [&](unsigned char b) { return b == value; }));
    }
    m.check("bitsBelow21", -1, p, bitsBelow21(at),
            windowBits(at, [](unsigned char b) { return b < 0x21; }));
    m.check("passWordBytes", -1, p, passWordBytes(bytes, p),
            firstStop(bytes, p, [](unsigned char b) { return kClasses.of[b] != kWordByte; }));
    m.check("passPassableBytes", -1, p, passPassableBytes(bytes, p),
            firstStop(bytes, p, [](unsigned char b) { return !kPassable.of[b]; }));
    for (size_t limit = p; limit <= length; ++limit) {
      size_t rest = std::min(firstStop(bytes, p,
                                       [](unsigned char b) {
                                         return kClasses.of[b] == kLineEndByte ||
                                                kClasses.of[b] == kCarefulByte;
                                       }),
                             limit);
      m.check("passRestBytes up to", static_cast<int>(limit), p, passRestBytes(bytes, p, limit),
              rest);
      size_t want = p;
      while (want < limit && bytes[want] != kLineFeed) ++want;
      m.check("findLineFeed up to", static_cast<int>(limit), p, findLineFeed(bytes, p, limit),
              want);
    }
  }
  return m.first();
}

// The bytes of `text` in hex, to replay a failing buffer.
std::string hexOf(const std::string& text) {
  std::ostringstream out;
  out << std::hex;
  for (unsigned char b : text) out << static_cast<int>(b) << ' ';
  return out.str();
}

struct BufferCase {
  const char* name;
  std::string text;
};

const BufferCase kBufferCases[] = {
    {"empty buffer", ""},
    {"one word byte", "P"},
    {"settings line", "SKIP     GAMES*\r\nPriv  FILES 10\n"},
    {"word across two windows", "abcdefghijklmnopqrstuvwxyz0123 tail\n"},
    {"word across three windows", std::string(40, 'w') + "\tx"},
    {"word control bytes", "a\x01\x02\x08\x0E\x0F\x10\x19\x1B\x1C\x1D\x1E\x1Fz stop"},
    {"careful bytes inside words", std::string("ab\0cd\refg\x1Ahij", 13)},
    {"CRLF between blanks", "key \r\n \r\n\t\x0B\x0C  value"},
    {"CR not before a line feed", "a\r\rb\r c"},
    {"Ctrl-Z at the end", "last line\n\x1A"},
    {"high bytes", "\x80\x81\x9F\xA0\xC1\xDF\xE1\xFE\xFF\x80\xA0\xFF\xFE\xC0\xE0\xDF\xBF"},
    {"bytes next to letters in the case bit", "@`[{P p\x01!\x80\xA0\xDF\xFF"},
    {"line feed on byte 15", std::string(15, 'x') + "\nyy"},
    {"line feed on byte 16", std::string(16, 'x') + "\nyy"},
    {"line feed on byte 31 and 32", std::string(31, 'x') + "\n\n" + std::string(20, 'y')},
    {"line feeds only", std::string(40, '\n')},
    {"blanks reaching the NUL", std::string(37, ' ')},
    {"spaces then a tab on byte 16", std::string(16, ' ') + "\t x"},
};

TEST(ByteRuns, CraftedBuffersAgreeWithByteLoops) {
  for (const BufferCase& c : kBufferCases) {
    EXPECT_EQ(firstMismatch(c.text), "") << c.name;
    // Stale line feeds and letters past the NUL must change nothing.
    EXPECT_EQ(firstMismatch(c.text, '\n'), "") << c.name << ", line feeds behind the NUL";
    EXPECT_EQ(firstMismatch(c.text, 'p'), "") << c.name << ", letters behind the NUL";
  }
}

TEST(ByteRuns, RunsOfEveryLengthAcrossWindows) {
  static const char* const kEnds[] = {"", "x", "\t", "\n", "\r\n", "\x1A"};
  for (size_t run = 0; run <= 40; ++run) {
    for (const char* end : kEnds) {
      std::string blanks = "a" + std::string(run, ' ') + end + "b";
      EXPECT_EQ(firstMismatch(blanks), "") << run << " blanks, then " << hexOf(end);
      std::string word = " " + std::string(run, 'W') + end + " ";
      EXPECT_EQ(firstMismatch(word), "") << run << " word bytes, then " << hexOf(end);
    }
  }
}

size_t lowestByShifting(uint64_t bits) {
  size_t index = 0;
  while (((bits >> index) & 1) == 0) ++index;
  return index;
}


TEST(ByteRuns, BitIndexesAgreeWithShiftLoops) {
  static const uint64_t kOthers[] = {
      0, 1, 0x8000000000000000u, 0x5555555555555555u, 0xAAAAAAAAAAAAAAAAu, ~uint64_t{0}};
  for (size_t bit = 0; bit < 64; ++bit) {
    for (uint64_t others : kOthers) {
      // Bits above `bit` must not move the lowest.
      uint64_t withHigher = (uint64_t{1} << bit) | (others & ~((uint64_t{2} << bit) - 1));
      EXPECT_EQ(lowestBit64(withHigher), bit) << std::hex << withHigher;
      if (bit < 32) {
        uint32_t low = static_cast<uint32_t>(withHigher);
        EXPECT_EQ(lowestBit(low), bit) << std::hex << low;
      }
    }
  }
}

// Every byte the loops tell apart, blanks weighted up so that runs form.
const unsigned char kAlphabet[] = {' ',  ' ', ' ', '\t', '\n', '\n', '\r', 0x00, 0x1A, 0x01, 0x0B,
                                   0x0C, 'P', 'p', 'a',  'Z',  '@',  '`',  '!',  0x80, 0xA0, 0xFF};

std::string randomText(Generator* random) {
  std::string text;
  size_t pieces = random->next() % 24;
  for (size_t i = 0; i < pieces; ++i) {
    // Often one byte repeated, so that runs cross windows.
    size_t count = random->next() % 4 == 0 ? 1 + random->next() % 20 : 1;
    text.append(count, static_cast<char>(kAlphabet[random->next() % sizeof kAlphabet]));
  }
  return text;
}

TEST(ByteRuns, RandomBuffersAgreeWithByteLoops) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator random(seed);
    std::string text = randomText(&random);
    unsigned char stale = kAlphabet[random.next() % sizeof kAlphabet];
    std::string mismatch = firstMismatch(text, stale);
    ASSERT_EQ(mismatch, "") << "seed " << seed << ", bytes " << hexOf(text) << ", padding 0x"
                            << std::hex << static_cast<int>(stale);
    uint64_t bits =
        (uint64_t{random.next()} << 40) ^ (uint64_t{random.next()} << 20) ^ random.next();
    bits >>= random.next() % 64;
    if (bits == 0) continue;
    EXPECT_EQ(lowestBit64(bits), lowestByShifting(bits)) << std::hex << bits;
    uint32_t low = static_cast<uint32_t>(bits);
    if (low != 0) {
      EXPECT_EQ(lowestBit(low), lowestByShifting(low)) << std::hex << low;
    }
  }
}

}  // namespace
}  // namespace byte_runs
}  // namespace plovix
