#include "text/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "support/capture_sink.h"

namespace plovix {
namespace {

struct CodePointCase {
  unsigned char byte;
  uint16_t codePoint;
  const char* glyph;
};

const CodePointCase kCodePoints[] = {
    {0x00, 0x0020, "NUL as blank"},
    {0x01, 0x263A, "☺"},
    {0x09, 0x25CB, "○"},
    {0x0D, 0x266A, "♪"},
    {0x1B, 0x2190, "←"},
    {0x1F, 0x25BC, "▼"},
    {'A', 0x0041, "A"},
    {'[', 0x005B, "["},
    {0x7F, 0x2302, "⌂"},
    {0x80, 0x00C7, "Ç"},
    {0x9E, 0x20A7, "₧"},
    {0xB0, 0x2591, "░"},
    {0xB3, 0x2502, "│"},
    {0xDB, 0x2588, "█"},
    {0xE1, 0x00DF, "ß"},
    {0xEE, 0x03B5, "ε"},
    {0xFE, 0x25A0, "■"},
    {0xFF, 0x00A0, "no-break space"},
};

TEST(Cp437, CodePoints) {
  for (const CodePointCase& c : kCodePoints) {
    EXPECT_EQ(cp437CodePoint(c.byte), c.codePoint) << c.glyph;
  }
}

// A slip in the table (a repeated or shifted entry) makes two bytes share a
// glyph; only the NUL is meant to look like the blank.
TEST(Cp437, EveryByteButNulHasItsOwnGlyph) {
  std::set<uint16_t> seen;
  for (int b = 1; b < 256; ++b) {
    uint16_t codePoint = cp437CodePoint(static_cast<unsigned char>(b));
    EXPECT_TRUE(seen.insert(codePoint).second) << "byte " << b;
    if (b >= 0x80) {
      EXPECT_GE(codePoint, 0x80) << "byte " << b;
    } else if (b >= 0x20 && b < 0x7F) {
      EXPECT_EQ(codePoint, b) << "byte " << b;
    }
  }
}

// The box glyphs of the program's tables come back as the glyphs they were
// written from, checked against a table kept apart from the program's.
TEST(Cp437, BoxBytesRenderAsTheirGlyphs) {
  const char* const kGlyphs[] = {"║", "═", "╔", "╗", "╚", "╝", "╠", "╣", "╤", "╧", "╟", "╢",
                                 "─", "│", "┼", "┴", "┬", "┘", "├", "╓", "╖", "╙", "╜"};
  for (const char* glyph : kGlyphs) {
    std::string rendered;
    appendCp437AsUtf8(boxText(glyph), &rendered);
    EXPECT_EQ(rendered, glyph);
  }
}

TEST(Cp437, PlainTerminalForm) {
  std::string out = "keep:";
  appendCp437Inert(std::string("\x1B[1m\t\x7F\x80\xFF\0", 9), &out);
  // 0x80 to 0x9F are the C1 controls of an 8-bit terminal.
  EXPECT_EQ(out, std::string("keep:?[1m\t??\xFF?"));
}

}  // namespace
}  // namespace plovix
