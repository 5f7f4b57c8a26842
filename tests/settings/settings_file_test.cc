/*
 * Runs the settings lookups over small texts held in memory and checks what they find, the value
 * they leave and whether it was cut. Tables drive the value, tag and cut tests, with a
 * SettingsFile per case so that no state carries over; a result of 0 means found and 1 not found.
 * The later tests put several lookups to one SettingsFile, to check that rule lists are kept, that
 * tag lookups leave the last value alone and that order has no influence.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/settings_lookups.h"

namespace plovix {
namespace {

// The longest value a lookup returns whole; cases build the lengths around it, such as 253 with
// substr(1).
const std::string k254(254, 'v');

struct ValueCase {
  const char* name;
  std::string file;
  std::string key;
  int result;
  std::string value;  // checked only when result is 0
};

// A text is read as a key word, the whitespace after it, then the rest of the line as value. That
// whitespace may cross line ends, so "comment\nttickcfg a\n" gives "comment" the value "ttickcfg
// a" and the key is not seen. After a cut, reading goes on at the next byte: 254 v leave "ttickcfg
// rem" whole, while after 253 the value takes the first t too. A key needs a byte after it: as the
// last bytes it is not found, before a line end it is found empty.
const ValueCase kValueCases[] = {
    {"key word in capitals", "TTICKCFG my.cfg\n", "ttickcfg", 0, "my.cfg"},
    {"key asked in mixed case", "ttickcfg my.cfg\n", "TtIcKcFg", 0, "my.cfg"},
    {"blanks after the value kept", "ttickcfg   my.cfg  \n", "ttickcfg", 0, "my.cfg  "},
    {"blanks and tab inside kept", "textcol  black on  gray\t\n", "textcol", 0, "black on  gray\t"},
    {"blank lines and indent before the key", "\n\n   ttickcfg a\n", "ttickcfg", 0, "a"},
    {"first of two lines wins", "ttickcfg a\nttickcfg b\n", "ttickcfg", 0, "a"},
    {"comment line passed over", "; ttickcfg x\nttickcfg a\n", "ttickcfg", 0, "a"},
    {"key alone takes the next line", "ttickcfg   \n   next line  \n", "ttickcfg", 0,
     "next line  "},
    {"key alone crosses empty lines", "ttickcfg\n\n\n  x\n", "ttickcfg", 0, "x"},
    {"one-word line swallows the next", "comment\nttickcfg a\n", "ttickcfg", 1, ""},
    {"line after the swallowed one found", "comment\nttickcfg a\nttickcfg b\n", "ttickcfg", 0, "b"},
    {"key ending the file after a line end", "x y\nttickcfg\n", "ttickcfg", 0, ""},
    {"key ending the file after a blank", "x y\nttickcfg ", "ttickcfg", 0, ""},
    {"key then only whitespace to the end", "ttickcfg  \n \t\n", "ttickcfg", 0, ""},
    {"key as the very last bytes", "x y\nttickcfg", "ttickcfg", 1, ""},
    {"longer key word", "ttickcfgx a\n", "ttickcfg", 1, ""},
    {"shorter key word", "ttick a\n", "ttickcfg", 1, ""},
    {"only A to Z folded",
     "\x8E"
     "bc a\n",
     "\x84"
     "bc",
     1, ""},
    {"CP437 letter equal",
     "\x84"
     "bc a\n",
     "\x84"
     "bc",
     0, "a"},
    {"vertical tab separates", "ttickcfg\x0Bv w\n", "ttickcfg", 0, "v w"},
    {"CR LF lines", "ttickcfg a\r\nfileareactl b c\r\n", "fileareactl", 0, "b c"},
    {"final Ctrl-Z dropped", "ttickcfg a\x1A", "ttickcfg", 0, "a"},
    {"Ctrl-Z before the line end kept", "ttickcfg a\x1A\r\n", "ttickcfg", 0, "a\x1A"},
    {"NUL ends the value", std::string("ttickcfg ab\0cd\nx", 16), "ttickcfg", 0, "ab"},
    {"value of 254 whole", "ttickcfg " + k254 + "\nnext x\n", "ttickcfg", 0, k254},
    {"value cut at 254", "ttickcfg " + k254 + "tail\n", "ttickcfg", 0, k254},
    {"key after a cut value counts", "defaultpriv " + k254 + "ttickcfg rem\n", "ttickcfg", 0,
     "rem"},
    {"key one past the cut is not", "defaultpriv " + k254.substr(1) + "ttickcfg rem\n", "ttickcfg",
     1, ""},
    {"key word of 300 found whole", std::string(300, 'k') + " v\n", std::string(300, 'k'), 0, "v"},
    {"prefix of a long key word", std::string(300, 'k') + " v\n", std::string(256, 'k'), 1, ""},
    {"empty file", "", "ttickcfg", 1, ""},
    {"whitespace only", "  \n\t\n", "ttickcfg", 1, ""},
    {"byte-order mark before the first key", "\xEF\xBB\xBFttickcfg a\n", "ttickcfg", 0, "a"},
    {"byte-order mark inside the file", "x y\n\xEF\xBB\xBFttickcfg a\n", "ttickcfg", 1, ""},
};

TEST(SettingsFile, FindValue) {
  for (const ValueCase& c : kValueCases) {
    SettingsFile settings(c.file);
    bool found = settings.findValue(c.key);
    EXPECT_EQ(found, c.result == 0) << c.name;
    if (found && c.result == 0) {
      EXPECT_EQ(settings.value(), c.value) << c.name;
    }
  }
}

struct TagCase {
  const char* name;
  std::string file;
  std::string tag;
  int result;
  std::string value;  // findTagValue only, checked when result is 0
};

// Here the pattern is a single word and the level is the rest of the line, trailing blanks
// included. A pattern that ends the file still counts, with an empty level, although findValue
// wants a byte after its key. In "Priv G ", 254 v and "Priv X Other", the level of G stops at 254
// and the next Priv is read as a key, so X gets "Other".
const TagCase kPrivCases[] = {
    {"prefix pattern in other case", "Priv Games* Normal\n", "GAMES2", 0, "Normal"},
    {"key word in capitals", "PRIV games Normal\n", "Games", 0, "Normal"},
    {"level keeps its blanks", "Priv G  Extra  Level \t\n", "G", 0, "Extra  Level \t"},
    {"pattern on the next line", "Priv\nGAMES Normal\n", "GAMES", 0, "Normal"},
    {"level on the next line", "Priv GAMES\n   Normal\n", "GAMES", 0, "Normal"},
    {"no level at the end of the file", "Priv GAMES\n", "GAMES", 0, ""},
    {"pattern as the last bytes", "Priv GAMES", "GAMES", 0, ""},
    {"first of two matching lines wins", "Priv GAMES* First\nPriv * Second\n", "GAMES1", 0,
     "First"},
    {"later line matches", "Priv FILES* A\nPriv GAMES* B\n", "GAMES1", 0, "B"},
    {"one-word line swallows nothing", "comment\nPriv GAMES Normal\n", "GAMES", 0, "Normal"},
    // The whitespace after a pattern that does not match crosses the line
    // end, so a level-less line passes the next line over with it.
    {"level-less line swallows the next", "Priv GAMES\nPriv FILES Normal\n", "FILES", 1, ""},
    {"pattern not matching", "Priv GAMES Normal\n", "GAME", 1, ""},
    {"other key word", "Privs GAMES Normal\n", "GAMES", 1, ""},
    {"key then only whitespace", "Priv   \n \n", "GAMES", 1, ""},
    {"CP437 letter not folded", "Priv \x84RGER Normal\n", "\x8ERGER", 1, ""},
    {"ASCII letters folded beside CP437", "Priv \x84rger Normal\n", "\x84RGER", 0, "Normal"},
    {"pattern of 300 matches", "Priv " + std::string(300, 'p') + " Level\n", std::string(300, 'p'),
     0, "Level"},
    {"pattern of 300 with star", "Priv " + std::string(300, 'p') + "* Level\n",
     std::string(301, 'p'), 0, "Level"},
    {"pattern of 300 against a shorter tag", "Priv " + std::string(300, 'p') + " Level\n",
     std::string(299, 'p'), 1, ""},
    {"key after a cut level counts", "Priv G " + k254 + "Priv X Other\n", "X", 0, "Other"},
    {"level cut at 254", "Priv G " + k254 + "more\n", "G", 0, k254},
    {"byte-order mark before the first key", "\xEF\xBB\xBFPriv G L\n", "G", 0, "L"},
    {"empty file", "", "GAMES", 1, ""},
};

TEST(SettingsFile, FindTagValue) {
  for (const TagCase& c : kPrivCases) {
    SettingsFile settings(c.file);
    // An empty level and no matching rule are different answers: the first is an empty string, the
    // second no value at all.
    std::optional<std::string> level = tagValue(&settings, "Priv", c.tag);
    EXPECT_EQ(level ? 0 : 1, c.result) << c.name;
    if (level && c.result == 0) {
      EXPECT_EQ(*level, c.value) << c.name;
    }
  }
}

// Here the pattern is the whole rest of the line, so "SKIP GAMES  " keeps its two blanks and does
// not match GAMES. A star at the end may stand for no bytes: GAMES* matches GAMES. After another
// key word the blank counts towards the 254 passed over: "x " and 253 y leave SKIP whole, while
// 254 y cost it the S and "KIP" is no match.
const TagCase kSkipCases[] = {
    {"star alone", "SKIP *\n", "GAMES", 0, ""},
    {"star alone, any tag", "SKIP *\n", "x", 0, ""},
    {"prefix, equal tag", "SKIP GAMES*\n", "GAMES", 0, ""},
    {"prefix, longer tag in lower case", "SKIP GAMES*\n", "games2", 0, ""},
    {"prefix, mixed case", "SKIP GAMES*\n", "GamesPC", 0, ""},
    {"prefix, shorter tag", "SKIP GAMES*\n", "GAME", 1, ""},
    {"whole, equal", "SKIP GAMES\n", "GAMES", 0, ""},
    {"whole, other case", "SKIP GAMES\n", "games", 0, ""},
    {"whole, longer tag", "SKIP GAMES\n", "GAMES2", 1, ""},
    {"star inside stands for itself", "SKIP G*S\n", "GAMES", 1, ""},
    {"blanks after the pattern", "SKIP GAMES  \n", "GAMES", 1, ""},
    {"blank inside the pattern", "SKIP GAMES X\n", "GAMES", 1, ""},
    {"key word in lower case", "skip games\n", "GAMES", 0, ""},
    {"SKIP alone takes the next line", "SKIP\nGAMES*\n", "GAMES1", 0, ""},
    {"next line from its first non-blank", "SKIP   \n   GAMES\n", "GAMES", 0, ""},
    {"one-word line swallows nothing", "comment\nSKIP GAMES\n", "GAMES", 0, ""},
    {"second SKIP line", "SKIP FILES\nSKIP GAMES\n", "GAMES", 0, ""},
    {"CR LF lines", "SKIP FILES\r\nSKIP GAMES\r\n", "GAMES", 0, ""},
    {"last line without line end", "x y\nSKIP *", "GAMES", 0, ""},
    {"key then only whitespace", "SKIP  \n\n", "GAMES", 1, ""},
    {"pattern cut at 254", "SKIP " + std::string(254, 'A') + "B\n", std::string(254, 'A'), 0, ""},
    {"key after a passed-over 254", "x " + std::string(253, 'y') + "SKIP GAMES\n", "GAMES", 0, ""},
    {"key one past the cut is not", "x " + std::string(254, 'y') + "SKIP GAMES\n", "GAMES", 1, ""},
    {"byte-order mark before the first key", "\xEF\xBB\xBFSKIP GAMES\n", "GAMES", 0, ""},
    {"empty file", "", "GAMES", 1, ""},
};

TEST(SettingsFile, FindTag) {
  for (const TagCase& c : kSkipCases) {
    SettingsFile settings(c.file);
    EXPECT_EQ(tagMatches(&settings, "SKIP", c.tag) ? 0 : 1, c.result) << c.name;
  }
}

// A case for valueCut. CRs do not count towards the 254: a CR, 252 v, two CRs and "vv" make 254
// characters and no cut. A blank does count, and so does a Ctrl-Z that is not the last byte. A NUL
// ends the value, so 253 v and a NUL give a size of 253.
struct CutCase {
  const char* name;
  std::string file;
  size_t valueSize;
  bool cut;
};

// Whether the line of a found value went on past the 254 characters read.
const CutCase kCutCases[] = {
    {"short value", "ttickcfg a\n", 1, false},
    {"254 then the line end", "ttickcfg " + k254 + "\nx y\n", 254, false},
    {"254 then CR LF", "ttickcfg " + k254 + "\r\nx y\n", 254, false},
    {"254 ending the file", "ttickcfg " + k254, 254, false},
    {"254 then a final Ctrl-Z", "ttickcfg " + k254 + "\x1A", 254, false},
    {"254 then a final CR", "ttickcfg " + k254 + "\r", 254, false},
    {"254 with CRs inside", "ttickcfg \r" + k254.substr(2) + "\r\rvv\n", 254, false},
    {"254 with a NUL inside", "ttickcfg " + k254.substr(1) + std::string(1, '\0') + "\n", 253,
     false},
    {"255 characters", "ttickcfg " + k254 + "w\n", 254, true},
    {"254 then a blank", "ttickcfg " + k254 + " \n", 254, true},
    {"254 then a Ctrl-Z that is not last", "ttickcfg " + k254 + "\x1A\n", 254, true},
    {"254 then CR and more", "ttickcfg " + k254 + "\rw", 254, true},
    {"254 on the line after a lone key", "ttickcfg\n" + k254 + "w", 254, true},
};

TEST(SettingsFile, ValueCutWhenItsLineGoesOn) {
  for (const CutCase& c : kCutCases) {
    SettingsFile settings(c.file);
    // Stops the test on failure, since value() and valueCut() tell about the last findValue and
    // would say nothing about this case.
    ASSERT_TRUE(settings.findValue("ttickcfg")) << c.name;
    EXPECT_EQ(settings.value().size(), c.valueSize) << c.name;
    EXPECT_EQ(settings.valueCut(), c.cut) << c.name;
    // A lookup that finds nothing cuts nothing.
    EXPECT_FALSE(settings.findValue("fileareactl")) << c.name;
    // In the cases with a cut the flag was true just before, so this shows that a failed lookup
    // resets it.
    EXPECT_FALSE(settings.valueCut()) << c.name;
  }
}

// What a rule list reads: patterns, levels and the lines of their key
// words, in file order, with patterns and levels taken from later lines as
// the lookups take them, and nothing for a key word that ends the file.
TEST(SettingsFile, TagRulesInFileOrder) {
  SettingsFile settings(
      "; comment\n"           // 1
      "Priv GAMES* Normal\n"  // 2
      "SKIP OLD*\r\n"         // 3
      "Priv\n"                // 4
      "FILES Extra Level \n"  // 5
      "skip\n"                // 6
      "  BAD AREA\n"          // 7
      "PRIV X\n"              // 8
      "   Guest\n"            // 9
      "Priv");                // 10
  const std::vector<TagRule>& priv = settings.tagRules("Priv", PatternKind::kWord);
  ASSERT_EQ(priv.size(), 3u);
  const TagRule expectedPriv[] = {
      {"GAMES*", "Normal", 2, 2, 2}, {"FILES", "Extra Level ", 4, 5, 5}, {"X", "Guest", 8, 8, 9}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(priv[i].pattern, expectedPriv[i].pattern) << "Priv rule " << i;
    EXPECT_EQ(priv[i].value, expectedPriv[i].value) << "Priv rule " << i;
    EXPECT_EQ(priv[i].line, expectedPriv[i].line) << "Priv rule " << i;
    EXPECT_EQ(priv[i].patternLine, expectedPriv[i].patternLine) << "Priv rule " << i;
    EXPECT_EQ(priv[i].valueLine, expectedPriv[i].valueLine) << "Priv rule " << i;
  }
  // With kRest the pattern runs to the line end, so "BAD AREA" keeps its inner blank and the value
  // stays empty. The CR before the line end is not part of "OLD*".
  const std::vector<TagRule>& skip = settings.tagRules("SKIP", PatternKind::kRest);
  ASSERT_EQ(skip.size(), 2u);
  EXPECT_EQ(skip[0].pattern, "OLD*");
  EXPECT_EQ(skip[0].line, 3u);
  EXPECT_EQ(skip[1].pattern, "BAD AREA");
  EXPECT_EQ(skip[1].line, 6u);
  EXPECT_EQ(skip[1].patternLine, 7u);
  EXPECT_EQ(skip[1].value, "");
  // Read once: the same list again, whatever was asked in between.
  EXPECT_TRUE(settings.findValue("skip"));
  EXPECT_EQ(&settings.tagRules("Priv", PatternKind::kWord), &priv);
  // Tag lookups leave the last value found alone.
  EXPECT_EQ(tagValue(&settings, "Priv", "NONE"), std::nullopt);
  EXPECT_EQ(tagValue(&settings, "Priv", "games1"), "Normal");
  // This is what findValue("skip") left, from the first SKIP line, and not the "Normal" that
  // tagValue has just returned.
  EXPECT_EQ(settings.value(), "OLD*");
}

// Key words are compared whole, however long: neither a long key nor a key
// that is only the start of a long word may be taken for another.
TEST(SettingsFile, LongKeyWordsInTagLookups) {
  // At 300 bytes the key goes on past the 256-byte prefix asked for below, so a comparison that
  // stopped at 256 bytes would take the two for equal.
  const std::string longKey(300, 'k');
  SettingsFile settings(longKey + " GAMES* Normal\n");
  // The pattern here is "GAMES* Normal"; its star is inside and stands for itself, so the tag has
  // to be that whole text.
  EXPECT_FALSE(tagMatches(&settings, longKey, "GAMES*")) << "pattern is the whole rest";
  EXPECT_TRUE(tagMatches(&settings, longKey, "GAMES* Normal")) << "whole key";
  EXPECT_FALSE(tagMatches(&settings, longKey.substr(0, 256), "GAMES* Normal")) << "prefix key";
  EXPECT_EQ(tagValue(&settings, longKey, "GAMES1"), "Normal") << "whole key";
  EXPECT_EQ(tagValue(&settings, longKey.substr(0, 256), "GAMES1"), std::nullopt) << "prefix key";
}

TEST(SettingsFile, GetValueCopiesValueOrFallback) {
  const std::string longColour(100, 'c');
  SettingsFile settings("defaultpriv Normal\ntextcol\nnrcol " + longColour + "\n");
  std::string destination = "old";
  EXPECT_TRUE(settings.getValue(&destination, "defaultpriv", "Disgrace"));
  EXPECT_EQ(destination, "Normal");
  // A missing key gives false but still writes the fallback, so the destination is filled either
  // way.
  EXPECT_FALSE(settings.getValue(&destination, "bordercol", "black on gray"));
  EXPECT_EQ(destination, "black on gray");
  // "textcol" alone takes the next line as its value, whole.
  EXPECT_TRUE(settings.getValue(&destination, "textcol", "fallback"));
  // The value is "nrcol " and 100 c, 106 characters, well under the 254 where it would be cut.
  EXPECT_EQ(destination, "nrcol " + longColour);
}

// Each lookup starts from the first byte, so the answers cannot depend on
// which lookups came before, nor on where the last one stopped.
TEST(SettingsFile, LookupsInAnyOrderAgree) {
  // The key meccalist forms the last bytes, with nothing after it, so its lookup finds nothing.
  // Priv * comes after FILES*, so FILES1 stops at Normal while OTHER goes on to Guest.
  const std::string file =
      "; plovix settings\r\nttickcfg in.cfg\r\nSKIP GAMES*\r\nPriv FILES* Normal\r\n"
      "firstnr -3\r\nPriv * Guest\r\nmeccalist";
  SettingsFile settings(file);
  // "0" for a key found, "1" for none, as the tag lookups answer.
  const auto code = [](bool found) { return std::string(found ? "0" : "1"); };
  // Runs one lookup by number and turns its answer into a string. For findValue the code and the
  // value are joined, so "0-3" means found, with the value "-3".
  const auto ask = [&settings, &code](int which) -> std::string {
    switch (which) {
      case 0:
        return code(settings.findValue("ttickcfg")) + settings.value();
      case 1:
        return code(settings.findValue("firstnr")) + settings.value();
      case 2:
        return code(settings.findValue("meccalist"));
      case 3:
        return tagMatches(&settings, "SKIP", "games1") ? "0" : "1";
      case 4:
        return tagMatches(&settings, "SKIP", "FILES1") ? "0" : "1";
      case 5:
        return tagValue(&settings, "Priv", "FILES1").value_or("none");
      default:
        return tagValue(&settings, "Priv", "OTHER").value_or("none");
    }
  };
  const std::string expected[] = {"0in.cfg", "0-3", "1", "0", "1", "Normal", "Guest"};
  const int orders[][7] = {
      {0, 1, 2, 3, 4, 5, 6}, {6, 5, 4, 3, 2, 1, 0}, {2, 5, 0, 6, 3, 1, 4}, {6, 6, 2, 2, 0, 0, 3}};
  // One SettingsFile serves all the orders, so each order after the first also starts from the
  // state the one before it left.
  for (const auto& order : orders) {
    for (int which : order) EXPECT_EQ(ask(which), expected[which]) << "lookup " << which;
  }
}

TEST(SettingsFile, EmptyFileAnswersNothing) {
  SettingsFile settings("");
  std::string destination;
  EXPECT_FALSE(settings.findValue("ttickcfg"));
  EXPECT_FALSE(settings.getValue(&destination, "firstnr", "100"));
  EXPECT_EQ(destination, "100");
  EXPECT_FALSE(tagMatches(&settings, "SKIP", "GAMES"));
  EXPECT_EQ(tagValue(&settings, "Priv", "GAMES"), std::nullopt);
}

}  // namespace
}  // namespace plovix
