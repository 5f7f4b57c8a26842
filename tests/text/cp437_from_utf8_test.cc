/*
 * Checks the conversion of UTF-8 text to code page 437 from three sides. Two tables of written-out
 * cases fix the bytes and the two flags for chosen texts, one for whole texts and one for the
 * charset and the character limit. A round trip then starts from each upper-half byte, and a sweep
 * starts from each code point past ASCII. The last two take their expectations from the glyph
 * table in text/cp437.h, so a wrong entry there can pass them; the written-out cases do not depend
 * on it.
 */
#include "text/cp437_from_utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "text/cp437.h"

namespace plovix {
namespace {

// `replaced` expects that some character became "?". `multiByte` expects at least one well-formed
// sequence of two or more bytes in `text`: "ab\xE2\x82" is cut short and gives false, while
// "\xC3z\xC3\xBC" gives true for its last two bytes.
struct ConversionCase {
  const char* name;
  std::string text;
  std::string cp437;
  bool replaced;
  bool multiByte;
};

// Literals are split where a letter such as "c" or "e" follows an escape, because \x takes in
// every hex digit after it. A "?" stands for one character, not one byte, and malformed bytes pass
// unchanged. In "\xC9\xCD\xBB" the first byte has no continuation byte behind it and stays, while
// \xCD\xBB is U+037B, which has no byte in the code page and becomes "?".
const ConversionCase kConversionCases[] = {
    {"ASCII as it is", "Utils 1-2 [OS/2] ~ \t\x01\x7F", "Utils 1-2 [OS/2] ~ \t\x01\x7F", false,
     false},
    {"German letters",
     "B\xC3\xBC"
     "cher f\xC3\xBCr Schaltpl\xC3\xA4ne, Gr\xC3\xB6\xC3\x9F"
     "e",
     "B\x81"
     "cher f\x81r Schaltpl\x84ne, Gr\x94\xE1"
     "e",
     false, true},
    {"accents and capitals", "Caf\xC3\xA9 \xC3\x84\xC3\x96\xC3\x9C \xC3\xB1",
     "Caf\x82 \x8E\x99\x9A \xA4", false, true},
    {"box drawing and blocks", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\xE2\x94\x82\xE2\x96\x88",
     "\xC9\xCD\xBB\xB3\xDB", false, true},
    {"Greek and mathematics of the table", "\xCE\xB1\xCE\xA3\xE2\x88\x9E\xC2\xB1\xE2\x89\xA5",
     "\xE0\xE4\xEC\xF1\xF2", false, true},
    {"no-break space is the last byte", "a\xC2\xA0z", "a\xFFz", false, true},
    {"euro sign and CJK", "5 \xE2\x82\xAC \xE6\x97\xA5\xE6\x9C\xAC", "5 ? ??", true, true},
    {"four-byte character is one", "smile \xF0\x9F\x98\x80!", "smile ?!", true, true},
    // The standard mapping keeps 0x00-0x7F ASCII: the screen glyphs of the
    // control bytes and DEL are no characters of the code page.
    {"glyphs of control bytes and DEL", "\xE2\x98\xBA\xE2\x8C\x82", "??", true, true},
    {"single quotes",
     "\xE2\x80\x98"
     "a\xE2\x80\x99 \xE2\x80\x9A"
     "b\xE2\x80\x9B",
     "'a' 'b'", false, true},
    {"double quotes",
     "\xE2\x80\x9C"
     "c\xE2\x80\x9D \xE2\x80\x9E"
     "d\xE2\x80\x9F",
     "\"c\" \"d\"", false, true},
    {"dashes and minus",
     "\xE2\x80\x90\xE2\x80\x91\xE2\x80\x92\xE2\x80\x93\xE2\x80\x94\xE2\x80\x95\xE2\x88\x92",
     "-------", false, true},
    {"spaces",
     "a\xE2\x80\x82"
     "b\xE2\x80\x83"
     "c\xE2\x80\x89"
     "d\xE2\x80\x8A"
     "e\xE2\x80\xAF"
     "f",
     "a b c d e f", false, true},
    {"neighbours of the plain forms",
     "\xE2\x80\x8F\xE2\x80\x96\xE2\x80\xA0\xE2\x80\x87\xE2\x80\x81\xE2\x88\x93", "??????", true,
     true},
    {"overlong NUL kept", "a\xC0\x80z", "a\xC0\x80z", false, false},
    {"overlong three bytes kept", "\xE0\x80\xAF", "\xE0\x80\xAF", false, false},
    {"surrogate kept", "\xED\xA0\x80", "\xED\xA0\x80", false, false},
    {"past U+10FFFF kept", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80", false, false},
    {"lone byte kept",
     "Gr\xFC\xDF"
     "e",
     "Gr\xFC\xDF"
     "e",
     false, false},
    {"code page 437 text kept",
     "B\x81"
     "cher \xB3\xDB",
     "B\x81"
     "cher \xB3\xDB",
     false, false},
    // The charset is the sysop's word for every description: code page 437
    // bytes that happen to form UTF-8 are read as UTF-8.
    {"code page 437 bytes that form UTF-8", "\xC9\xCD\xBB", "\xC9?", true, true},
    {"cut sequence at the end kept", "ab\xE2\x82", "ab\xE2\x82", false, false},
    {"cut sequence before a letter kept", "\xC3z\xC3\xBC", "\xC3z\x81", false, true},
    {"empty", "", "", false, false},
};

TEST(Cp437FromUtf8, Conversions) {
  for (const ConversionCase& c : kConversionCases) {
    // The "<" shows that the conversion appends and leaves what the string already held.
    std::string out = "<";
    Cp437Conversion met = appendCp437FromUtf8(c.text, kAllCharacters, &out);
    EXPECT_EQ(out, "<" + c.cp437) << c.name;
    EXPECT_EQ(met.replaced, c.replaced) << c.name;
    EXPECT_EQ(met.multiByte, c.multiByte) << c.name;
    // The separate query must agree with the flag the conversion returns.
    EXPECT_EQ(holdsMultiByteUtf8(c.text), c.multiByte) << c.name;
  }
}

// The limit counts characters, and what they met is told of those kept.
struct LimitCase {
  const char* name;
  std::string text;
  Charset charset;
  size_t limit;
  std::string kept;
  bool replaced;
  bool multiByte;
};

// With kUtf8 the limit counts a kept malformed byte as one character, so "\xFC\xC3\xBC" fills a
// limit of 2. With kCp437 it counts bytes and may split a sequence: of "ab\xC3\xBC" three bytes
// leave "ab\xC3", which no longer holds a multi-byte character. A euro sign past the limit leaves
// `replaced` false.
const LimitCase kLimitCases[] = {
    {"UTF-8 characters of two bytes", "\xC3\xBC\xC3\xBC\xC3\xBC", Charset::kUtf8, 2, "\x81\x81",
     false, true},
    {"replacement past the limit", "ab\xE2\x82\xAC", Charset::kUtf8, 2, "ab", false, false},
    {"kept byte counts one",
     "\xFC\xC3\xBC"
     "x",
     Charset::kUtf8, 2, "\xFC\x81", false, true},
    {"code page 437 cuts bytes", "\xC3\xBC\xC3\xBC", Charset::kCp437, 3, "\xC3\xBC\xC3", false,
     true},
    {"code page 437 cut through the only sequence", "ab\xC3\xBC", Charset::kCp437, 3, "ab\xC3",
     false, false},
    {"code page 437 never replaces", "\xE2\x82\xAC", Charset::kCp437, kAllCharacters,
     "\xE2\x82\xAC", false, true},
};

TEST(Cp437FromUtf8, LimitAndCharset) {
  for (const LimitCase& c : kLimitCases) {
    std::string out;
    Cp437Conversion met = appendInCp437(c.text, c.charset, c.limit, &out);
    EXPECT_EQ(out, c.kept) << c.name;
    EXPECT_EQ(met.replaced, c.replaced) << c.name;
    EXPECT_EQ(met.multiByte, c.multiByte) << c.name;
  }
}

// Each byte 0x80-0xFF, written as the UTF-8 of its glyph, comes back as
// itself: the reverse reading agrees with the glyph table it is made from.
TEST(Cp437FromUtf8, UpperHalfRoundTrip) {
  // The counter is an int because an unsigned char would wrap after 0xFF and the loop would not
  // end.
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string utf8;
    appendCp437AsUtf8(std::string(1, static_cast<char>(b)), &utf8);
    std::string back;
    Cp437Conversion met = appendCp437FromUtf8(utf8, kAllCharacters, &back);
    EXPECT_EQ(back, std::string(1, static_cast<char>(b))) << "byte " << b;
    EXPECT_TRUE(met.multiByte && !met.replaced) << "byte " << b;
  }
}

// Encodes one code point of 0x80 or more; a smaller one would get an overlong two-byte form.
// U+20AC takes the middle branch: 0xE2 from the top four bits, 0x82 from the next six, and 0xAC
// from the last six, which the shared line at the end adds.
std::string encodeUtf8(uint32_t codePoint) {
  std::string out;
  if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (codePoint & 0x3F));
  return out;
}

// Over every character past ASCII: those of the glyph table become their
// bytes, exactly the twenty typographic ones their plain forms, and every
// other "?" (as Python's cp437 codec, which encodes exactly the 128
// characters of the table above 0x7F).
TEST(Cp437FromUtf8, EveryCharacterHasOneByte) {
  std::map<uint32_t, unsigned char> table;
  for (int b = 0x80; b <= 0xFF; ++b) table[cp437CodePoint(static_cast<unsigned char>(b))] = b;
  size_t plainForms = 0;
  for (uint32_t codePoint = 0x80; codePoint <= 0x10FFFF; ++codePoint) {
    // Surrogates are no characters, and their three-byte forms are malformed, so they would be
    // kept as three bytes and fail the size check.
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string out;
    Cp437Conversion met = appendCp437FromUtf8(encodeUtf8(codePoint), kAllCharacters, &out);
    // ASSERT stops the test here, so out[0] below is there to read.
    ASSERT_EQ(out.size(), 1u) << "U+" << std::hex << codePoint;
    auto found = table.find(codePoint);
    if (found != table.end()) {
      EXPECT_EQ(static_cast<unsigned char>(out[0]), found->second) << "U+" << std::hex << codePoint;
    } else if (out != "?") {
      EXPECT_NE(std::string("'\"- ").find(out[0]), std::string::npos)
          << "U+" << std::hex << codePoint;
      ++plainForms;
    }
    // A plain form is no replacement: U+2013 gives "-" with `replaced` false.
    EXPECT_EQ(met.replaced, out == "?" && found == table.end()) << "U+" << std::hex << codePoint;
  }
  // Four single quotes, four double quotes, seven dashes and five spaces, the same as in the
  // conversion cases. A new plain form must change this count too.
  EXPECT_EQ(plainForms, 20u);
}

}  // namespace
}  // namespace plovix
