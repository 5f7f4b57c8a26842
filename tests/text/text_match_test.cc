/*
 * Runs letter folding and pattern matching over tables of inputs and expected answers. One test
 * walks each table and names the failing row, so a new case needs only a new row.
 */
#include "text/text_match.h"

#include <gtest/gtest.h>

#include <string>

namespace plovix {
namespace {

struct FoldCase {
  const char* name;
  std::string a;
  std::string b;
  bool equal;
};

// The characters @ and [ stand just outside A to Z and differ from the backquote and { by 0x20, as
// A does from a, so a fold without a range check fails here.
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

// A star is special only at the end: ** is the prefix *, which takes *x but not x*, while G*S
// matches just that text in either case.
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
    {"\x84*",
     "\x8E"
     "X",
     false},
    {"\x84*",
     "\x84"
     "X",
     true},
    {"GAMES ", "GAMES", false},
};

TEST(TextMatch, PatternMatchesTrailingStarOnly) {
  for (const PatternCase& c : kPatternCases) {
    EXPECT_EQ(patternMatches(c.pattern, c.tag), c.matches)
        << "pattern \"" << c.pattern << "\", tag \"" << c.tag << "\"";
  }
}

}  // namespace
}  // namespace plovix
