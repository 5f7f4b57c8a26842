/*
 * Checks folded comparison, patterns with a trailing star, and a matcher that does both for one
 * fixed tag over padded buffers. Tables with stated answers pin down the two plain functions
 * first. The matcher has no stated answers of its own: expectMatcherAgrees asks it and the plain
 * functions the same question, for chosen cases and then for random ones, so its tests mean
 * something only while the plain functions pass theirs.
 */
#include "settings/text_match.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/generator.h"

namespace plovix {
namespace {

// The texts are std::string so that a case can hold a NUL; such a case gives its length, as a bare
// literal would end at the NUL.
struct FoldCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};

const FoldCase kFoldCases[] = {
    {"same text", "ttickcfg", "ttickcfg", true},
    {"letters in other case", "TtickCFG", "tTICKcfg", true},
    {"A and Z folded", "AZ", "az", true},
    {"neighbours of A to Z not folded", "@[", "`{", false},
    {"CP437 a-umlaut and A-umlaut", "\x84", "\x8E", false},
    {"CP437 letter against itself", "\x84", "\x84", true},
    {"longer text", "priv", "privs", false},
    {"both empty", "", "", true},
    {"empty against a letter", "", "a", false},
    {"digits and signs exact", "-5*", "-5*", true},
    {"NUL is an ordinary byte", std::string("a\0b", 3), std::string("A\0B", 3), true},
};

TEST(TextMatch, EqualsFoldedOnlyFoldsAToZ) {
  for (const FoldCase& c : kFoldCases) {
    EXPECT_EQ(equalsFolded(c.a, c.b), c.equal) << c.name;
    EXPECT_EQ(equalsFolded(c.b, c.a), c.equal) << c.name << " (swapped)";
  }
}

struct PatternCase {
  const char* pattern;
  const char* tag;
  bool matches;
};

// A star counts as a wildcard only as the last byte, and stands for zero or more bytes. So **
// means "starts with a star": it takes *x but not x*. The empty pattern takes nothing, not even
// the empty tag, while a lone star takes both.
const PatternCase kPatternCases[] = {
    {"*", "GAMES", true},
    {"*", "", true},
    {"", "", false},
    {"", "GAMES", false},
    {"GAMES*", "GAMES", true},
    {"GAMES*", "games2", true},
    {"Games*", "GAMES2", true},
    {"GAMES*", "GAME", false},
    {"GAMES*", "XGAMES", false},
    {"GAMES", "games", true},
    {"GAMES", "GAMES2", false},
    {"GAMES", "GAME", false},
    {"G*S", "GAMES", false},
    {"G*S", "g*s", true},
    {"**", "*x", true},
    {"**", "x*", false},
    {"\x84*", "\x8E" "X", false},
    {"\x84*", "\x84" "X", true},
    {"GAMES ", "GAMES", false},
};

TEST(TextMatch, PatternMatchesTrailingStarOnly) {
  for (const PatternCase& c : kPatternCases) {
    EXPECT_EQ(patternMatches(c.pattern, c.tag), c.matches)
        << "pattern \"" << c.pattern << "\", tag \"" << c.tag << "\"";
  }
}

// `text` as the scanner hands it to the matcher: at least eight bytes may be
// read, and the bytes past the text are those of `behind` at the same
// places (NULs past its end). They must never change an answer.
std::vector<unsigned char> paddedCopy(const std::string& text, const std::string& behind) {
  // For the text GAMES and GAMES2 behind it, the copy is G A M E S 2 NUL NUL: place 5 comes from
  // `behind`, places 6 and 7 are past its end. A text of eight bytes or more gets no padding.
  std::vector<unsigned char> bytes(text.begin(), text.end());
  while (bytes.size() < 8) {
    bytes.push_back(bytes.size() < behind.size() ? static_cast<unsigned char>(behind[bytes.size()])
                                                 : 0);
  }
  return bytes;
}

// The matcher's answers for `text` against those of the plain functions,
// with the tag itself behind the text (a mask too wide then matches), stars,
// and high bytes.
void expectMatcherAgrees(const std::string& tag, const std::string& text,
                         const std::string& label) {
  const TagMatcher matcher(tag);
  // Each filling catches a different slip. With the tag GAMES2 and the text GAMES, the tag's own 2
  // follows the text, so comparing one byte too many would find them equal. Stars catch a last
  // byte looked up one place too far, and 0xFF bytes and NULs catch other leaks from the padding.
  const std::string behinds[] = {tag, std::string(8, '*'), std::string(8, '\xFF'), ""};
  for (const std::string& behind : behinds) {
    std::vector<unsigned char> bytes = paddedCopy(text, behind);
    // The size passed is that of the text, not of the padded buffer. The text plays the pattern
    // here; the tag is the one the matcher was built with.
    EXPECT_EQ(matcher.matchesPadded(bytes.data(), text.size()), patternMatches(text, tag))
        << label << ", pattern \"" << text << "\", tag \"" << tag << "\", behind \"" << behind
        << "\"";
    // As a word, a star is an ordinary byte: * matches the tag GAMES as a pattern but does not
    // equal it.
    EXPECT_EQ(matcher.equalsPadded(bytes.data(), text.size()), equalsFolded(text, tag))
        << label << ", word \"" << text << "\", tag \"" << tag << "\", behind \"" << behind << "\"";
  }
}

struct MatcherCase {
  const char* name;
  std::string tag;
  std::string text;
};

// Many lengths lie around eight, where the comparison in one go ends. In FILEAREAX2 against
// fileareas* the first eight bytes agree and only the ninth, X against s, decides. 0xC1 and 0xE1
// differ in the case bit alone, as do NUL and space, and must stay different.
const MatcherCase kMatcherCases[] = {
    {"star alone", "GAMES", "*"},
    {"star alone, empty tag", "", "*"},
    {"empty pattern, empty tag", "", ""},
    {"empty tag", "", "a"},
    {"empty pattern", "GAMES", ""},
    {"star after the whole tag", "GAMES", "games*"},
    {"star after a prefix", "GAMES", "gAm*"},
    {"star after a wrong prefix", "GAMES", "gaz*"},
    {"star after more than the tag", "GAMES", "gamess*"},
    {"folded whole tag", "games", "GAMES"},
    {"tag one byte longer", "GAMES2", "GAMES"},
    {"star inside the pattern", "GAMES", "G*MES"},
    {"star as a tag byte", "*x", "**"},
    {"eight bytes", "ABCDEFGH", "abcdefgh"},
    {"eight bytes, last differs", "ABCDEFGH", "abcdefgi"},
    {"seven bytes and a star", "ABCDEFGH", "abcdefg*"},
    {"eight bytes and a star", "ABCDEFGH", "abcdefgh*"},
    {"eight bytes and a star, shorter tag", "ABCDEFG", "abcdefgh*"},
    {"nine bytes", "FILEAREAS", "fileareas"},
    {"nine bytes, last differs", "FILEAREAS", "fileareaz"},
    {"ten bytes, differs past eight", "ABCDEFGHIJ", "abcdefghiK"},
    {"ten bytes, differs before eight", "ABCDEFGHIJ", "abcdefgXij"},
    {"nine bytes and a star", "FILEAREAS2", "fileareas*"},
    {"nine bytes and a star, differs past eight", "FILEAREAX2", "fileareas*"},
    {"at sign and backquote", "@", "`"},
    {"backquote and at sign", "`", "@"},
    {"brackets and braces", "[A]", "{a}"},
    {"z and Z at the end of the letters", "ZAZ", "zaz"},
    {"letters around neighbours", "Z@A", "z`a"},
    {"neighbours past eight bytes", "ABCDEFGH@", "abcdefgh`"},
    {"caret and tilde", "^", "~"},
    {"high bytes the same", "\xE1\xC1", "\xE1\xC1"},
    {"high bytes apart in the case bit", "\xC1", "\xE1"},
    {"high byte and a letter", "A\xC1", "a\xE1"},
    {"NUL inside", std::string("a\0b", 3), std::string("A\0B", 3)},
    {"NUL against the case bit", std::string("a\0", 2), "A "},
};

TEST(TextMatch, TagMatcherAgreesOnTrickyCases) {
  for (const MatcherCase& c : kMatcherCases) {
    expectMatcherAgrees(c.tag, c.text, c.name);
    // Swapped, a star that was part of the pattern becomes a plain byte of the tag.
    expectMatcherAgrees(c.text, c.tag, std::string(c.name) + " (swapped)");
  }
}

// Bytes that fold, that differ only in the case bit without folding, stars,
// high bytes and NUL.
const char kMatchBytes[] = {'a', 'A', 'z',    'Z',    'g',    'G',    '@',  '`', '[', '{',
                            '*', '*', '\x80', '\xA0', '\xC1', '\xE1', '\0', ' ', '0'};

// Up to twelve bytes: past the eight compared in one go.
std::string randomBytes(Generator* random) {
  std::string bytes;
  for (size_t n = random->next() % 13; n > 0; --n) {
    // sizeof gives the number of entries because each is one byte. The star is listed twice and so
    // comes up twice as often.
    bytes.push_back(kMatchBytes[random->next() % sizeof kMatchBytes]);
  }
  return bytes;
}

TEST(TextMatch, TagMatcherAgreesOnRandomTexts) {
  for (uint32_t seed = 1; seed <= 3000; ++seed) {
    Generator random(seed);
    std::string tag = randomBytes(&random);
    // Mostly the tag with a flipped case bit, cut short or with a star, so
    // that matches are common; otherwise bytes of their own.
    std::string text = tag;
    if (random.next() % 4 == 0) text = randomBytes(&random);
    // Flipping 0x20 turns a into A, which still matches, but @ into a backquote, which must not.
    // The test for empty comes first because the remainder by a size of 0 is undefined.
    if (!text.empty() && random.next() % 2 == 0) text[random.next() % text.size()] ^= 0x20;
    // The new length is between 0 and the old one, so the text is cut or kept but never grows.
    if (random.next() % 3 == 0) text.resize(random.next() % (text.size() + 1));
    // Added after the cut, so that the star is the last byte and makes the text a prefix pattern.
    if (random.next() % 2 == 0) text.push_back('*');
    expectMatcherAgrees(tag, text, "seed " + std::to_string(seed));
  }
}

}  // namespace
}  // namespace plovix
