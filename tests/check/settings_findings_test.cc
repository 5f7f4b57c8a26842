/*
 * Feeds small settings texts to the checker and compares the findings it reports with the expected
 * ones. The first test walks a table: each row's text goes through settingsFindingLines, which
 * hands back one string per finding, and these are matched by position against the row's expected
 * beginnings. Rows with an empty list matter as much as the others, since they pin input that must
 * bring no finding. The second test asks levelHasClassKey directly about single access levels.
 */
#include "check/settings_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings_findings_lines.h"

namespace plovix {
namespace {

// The rows below fill this by position, so a field added or moved here shifts the meaning of every
// row.
struct Case {
  // Printed when a row fails; nothing else in the loop tells which row it was, so keep names
  // distinct.
  const char* name;
  // Holds its own line ends, so that a row can choose LF or CR LF, and is a std::string because
  // some rows are built from counted runs of characters.
  std::string text;
  std::vector<std::string> starts;  // each finding's beginning, in order
};

// Blanks and lengths in the rows are part of the test, so tidying a text can change its result.
// The blank after "Sysop " in a Priv line is what brings the warning there, while the same blank
// after "lineend LF" must bring none.
TEST(SettingsFindings, NamesTheLineAndWhatTheLookupsMakeOfIt) {
  // The name is 260 characters, six past the 254 that the lookup reads, and the row expects an
  // error where the others expect warnings.
  const std::string tooLong = "fileareactl " + std::string(260, 'n') + "\n";
  // The first word is ";" and the rest after the blank is exactly 254 characters, the longest that
  // stays whole. One more "r" makes 255, and that last letter is read as a line of its own; with
  // "firstnr 5" added instead, the cut falls right before the key.
  const std::string rest254 = "; " + std::string(254, 'r');
  const Case cases[] = {
      {"clean file, comments of two words, CR LF",
       "; a comment\r\nttickcfg t.cfg\r\nPriv OS2* Privil\r\nSKIP TEST\r\n",
       {}},
      {"byte-order mark before the first key", "\xEF\xBB\xBFttickcfg t.cfg\n", {}},
      {"lone key as the last line",
       "ttickcfg t.cfg\nfirstnr\n",
       {"2: warning: \"firstnr\" has an empty"}},
      {"lone key takes the next line; that line is not looked at again",
       "meccalist\nmeccalsit x.mec\n",
       {"1: warning: \"meccalist\" has no value on its line, so line 2"}},
      {"blank lines between a lone key and its value",
       "firstnr\n\n  \n7\n",
       {"1: warning: \"firstnr\" has no value on its line, so line 4"}},
      {"Priv with its level on the next line",
       "Priv OS2*\nNormal\n",
       {"1: warning: Priv has no level on its line, so line 2"}},
      {"Priv with its pattern on the next line",
       "Priv\nOS2* Normal\n",
       {"1: warning: Priv has no pattern on its line, so line 2"}},
      {"ngpath without replacement",
       "ngpath d:\\files\\*\nx\n",
       {"1: warning: ngpath has no replacement on its line, so line 2"}},
      {"comment of one 255-character word hides the next line",
       ";" + std::string(254, 'w') + "\nfirstnr 5\n",
       {"1: warning: a line of one word hides line 2 from the value keys"}},
      {"comment of one word longer than any key hides the next line",
       ";" + std::string(300, 'w') + "\r\nfirstnr 5\r\n",
       {"1: warning: a line of one word hides line 2 from the value keys"}},
      {"comment whose rest is 254 characters", rest254 + "\nfirstnr 5\n", {}},
      {"comment whose rest is cut to one word hides the next line",
       rest254 + "r\nfirstnr 5\n",
       {"1: warning: line 1 goes on past 254 characters after its first word, and the rest is "
        "read as a line of its own, starting \"r\", which hides line 2 from the value keys"}},
      {"comment whose cut rest sets a key",
       rest254 + "firstnr 5\n",
       {"1: warning: line 1 goes on past 254 characters after its first word, and the rest is "
        "read as a line of its own, starting \"firstnr\"; split"}},
      {"a Priv's level on the next line, read by the value keys as a lone key",
       "Priv OS2*\nttickcfg\nfirstnr 5\n",
       {"1: warning: Priv has no level on its line, so line 2",
        "2: warning: \"ttickcfg\" has no value on its line, so line 3"}},
      {"a Priv's level on the next line, a rule key alone there",
       "Priv OS2*\nPriv\nfirstnr 5\n",
       {"1: warning: Priv has no level on its line, so line 2",
        "2: warning: a line of one word hides line 3 from the value keys"}},
      {"a value key a rule takes is still read by the value keys",
       "Priv\nOS2*\nfirstnr 5\nfirstnr 6\n",
       {"1: warning: Priv has no pattern on its line, so line 2",
        "1: warning: Priv has no level on its line, so line 3",
        "4: warning: \"firstnr\" is given again; only line 3 counts"}},
      {"file name longer than the lookup reads",
       tooLong,
       {"1: error: file name longer than 254 characters"}},
      {"unknown key far from every key",
       "colour blue\n",
       {"1: warning: unknown key \"colour\", the line is ignored"}},
      {"key compared in any letter case",
       "TTICKCFG t.cfg\nttickcfg u.cfg\n",
       {"2: warning: \"ttickcfg\" is given again; only line 1 counts"}},
      {"levels by first letter, any case",
       "defaultpriv sysop\nPriv A* asstsysop\nPriv B* guest\n",
       {"3: warning: access level \"guest\" starts with \"g\""}},
      {"colour with an equals sign",
       "bordercol = white on blue\n",
       {"1: warning: value \"= white on blue\" starts with \"=\""}},
      {"colour words of MECCA, any case",
       "bordercol LightCyan on Blue\ntextcol yellow on blue blink\nnrcol grey on lightgrey\n"
       "tagcol darkgray on bright steady\ndesccol lightmagenta on brown\n",
       {}},
      {"colour word misspelt, nearest named",
       "bordercol lightcyan on bleu\n",
       {"1: warning: colour \"lightcyan on bleu\" has \"bleu\", which is none of MECCA's colour "
        "words; "
        "did you mean \"blue\"?"}},
      {"one finding per strange word",
       "textcol yelow on 7\n",
       {"1: warning: colour \"yelow on 7\" has \"yelow\", which is none of MECCA's colour words; "
        "did "
        "you mean \"yellow\"?",
        "1: warning: colour \"yelow on 7\" has \"7\", which is none of MECCA's colour words"}},
      {"colour word far from every word",
       "desccol purple on blue\n",
       {"1: warning: colour \"purple on blue\" has \"purple\", which is none of MECCA's colour "
        "words"}},
      {"firstnr in words",
       "firstnr one hundred\n",
       {"1: warning: firstnr \"one hundred\" is not a whole number; a run reads it as 0"}},
      {"firstnr with letters after the digits",
       "firstnr 12abc\n",
       {"1: warning: firstnr \"12abc\" is not a whole number; a run reads it as 12"}},
      {"firstnr past the 32-bit range",
       "firstnr 99999999999\n",
       {"1: warning: firstnr \"99999999999\" is past the 32-bit range; a run reads it as "
        "2147483647"}},
      {"firstnr with sign, leading zeros, trailing blanks", "firstnr -007  \n", {}},
      {"firstnr at the bottom of the range", "firstnr -2147483648\n", {}},
      {"lineend values the run knows", "lineend LF \n", {}},
      {"lineend the run does not know",
       "lineend cr\n",
       {"1: warning: lineend \"cr\" is neither \"crlf\" nor \"lf\"; a run takes \"crlf\""}},
      {"uploadpath is a known key", "uploadpath /srv/bbs/upload\n", {}},
      {"language values the run knows", "language EN \n", {}},
      {"language the run does not know",
       "language fr\n",
       {"1: warning: language \"fr\" is neither \"de\" nor \"en\"; a run takes \"de\""}},
      {"Priv level with a trailing blank",
       "Priv SYSOP* Sysop \n",
       {"1: warning: access level \"Sysop \" ends in blanks, which belong to it (the MECCA list's "
        "guard "
        "reads [GE Sysop ]); remove them"}},
      {"defaultpriv with a trailing tab",
       "defaultpriv Normal\t\n",
       {"1: warning: access level \"Normal^I\" ends in blanks"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> found = settingsFindingLines(c.text);
    // Must be an ASSERT: the loop below indexes starts by the position in found, and would read
    // past its end if there were more findings than expected. A wrong count therefore ends the
    // whole test, and later rows are not run.
    ASSERT_EQ(found.size(), c.starts.size()) << c.name << "\n" << testing::PrintToString(found);
    for (size_t i = 0; i < found.size(); ++i) {
      // Searching backwards from position 0 can match only at the very start, so this is a test
      // for a prefix. Wording after the expected beginning is left unchecked.
      EXPECT_EQ(found[i].rfind(c.starts[i], 0), 0u) << c.name << "\n" << found[i];
    }
  }
}

// Takes the level alone, without a settings line around it, so blanks reach the function as they
// are written here.
TEST(SettingsFindings, LevelsTheGuardKnows) {
  // "normal" repeats a name from the list in small letters, to pin that letter case does not
  // matter.
  for (const char* level : {"Twit", "Disgrace", "Limited", "Normal", "Worthy", "Privil", "Favored",
                            "Extra", "Clerk", "AsstSysop", "Sysop", "Hidden", "normal"}) {
    EXPECT_TRUE(levelHasClassKey(level)) << level;
  }
  // Near misses: a plain unknown word, the empty string, a known level behind a leading blank, a
  // digit, and a word that starts with a byte outside ASCII.
  for (const char* level : {"Member", "", " Normal", "0",
                            "\x8E"
                            "rger"}) {
    EXPECT_FALSE(levelHasClassKey(level)) << level;
  }
}

}  // namespace
}  // namespace plovix
