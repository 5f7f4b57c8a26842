// Each row of the table of settings keys, through what reads it: the
// run's settings, --help, and --check's findings.
#include "run/settings_keys.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "check/settings_findings.h"
#include "run/run_settings.h"
#include "support/settings_findings_lines.h"

namespace plovix {
namespace {

// What one row of kSettingsKeys should give in the help and in the findings. The tests find a case
// by its key, so the cases need not stand in the order of the rows.
struct KeyCase {
  Key key;
  std::string help;  // the --help lines, each ended by a line feed
  // A value --check finds fault with, and the start of that finding after
  // "LINE: SEVERITY: "; null where the key's value has no check of its own.
  const char* badValue;
  // Null exactly when badValue is null. FindingsOfEachRow tests only badValue before it appends
  // this pointer to a string, so a case with just one of the two set would break it.
  const char* finding;
};

// The help texts are compared byte for byte, so the column padding and the place of each line
// break count. The blanks at the end of values such as "in.cfg " are the very fault being tested
// and must stay. A finding here may stop early, since only its start is compared: the colour cases
// end after the word that was not understood.
const KeyCase kKeyCases[] = {
    {Key::kTtickCfg, "  ttickcfg NAME         TTick configuration to read [ttick.cfg]\n", "in.cfg ",
     "file name \"in.cfg \" ends in blanks"},
    {Key::kFidoconfig, "  fidoconfig NAME       read Husky's htick configuration instead [none]\n",
     "config ", "file name \"config \" ends in blanks"},
    // Blanks and tabs end the name; a form feed is part of it.
    {Key::kEchoList,
     "  echolist NAME         file-echo list whose descriptions fill areas\n"
     "                        without one; any number of lines [none]\n",
     "filebone.na\x0C \t", "file name \"filebone.na^L\" ends in blanks"},
    {Key::kFileAreaCtl, "  fileareactl NAME      file area control file to write [netfile.ctl]\n",
     "a.ctl ", "file name \"a.ctl \" ends in blanks"},
    {Key::kMeccaList, "  meccalist NAME        MECCA area list to write [filearea.mec]\n", "a.mec ",
     "file name \"a.mec \" ends in blanks"},
    {Key::kAsciiList, "  asciilist NAME        plain area list, CON is the terminal [CON]\n",
     "a.txt ", "file name \"a.txt \" ends in blanks"},
    {Key::kNgAreas, "  ngareas NAME          areas.toml for MaximusNG [none: not written]\n",
     "areas.toml ", "file name \"areas.toml \" ends in blanks"},
    {Key::kNumberFile,
     "  numberfile NAME       area numbers kept from run to run [none: from firstnr]\n", "numbers ",
     "file name \"numbers \" ends in blanks"},
    {Key::kDefaultPriv, "  defaultpriv LEVEL     level of areas no Priv line matches [Disgrace]\n",
     "Normal ", "access level \"Normal \" ends in blanks"},
    {Key::kBorderCol, "  bordercol COLOUR      MECCA colour of the frame [black on gray]\n",
     "black on gren", "colour \"black on gren\" has \"gren\""},
    {Key::kTextCol, "  textcol COLOUR        MECCA colour of title and headings [black on gray]\n",
     "whte", "colour \"whte\" has \"whte\""},
    {Key::kNrCol, "  nrcol COLOUR          MECCA colour of the area number [black on gray]\n",
     "rde", "colour \"rde\" has \"rde\""},
    {Key::kTagCol, "  tagcol COLOUR         MECCA colour of the area tag [black on gray]\n",
     "yelow", "colour \"yelow\" has \"yelow\""},
    {Key::kDescCol, "  desccol COLOUR        MECCA colour of the description [black on gray]\n",
     "cyan on blu", "colour \"cyan on blu\" has \"blu\""},
    {Key::kFirstNr, "  firstnr NUMBER        number of the first area [100]\n", "1e3",
     "firstnr \"1e3\" is not a whole number; a run reads it as 1"},
    {Key::kUploadPath,
     "  uploadpath PATH       Upload line of every control-file block\n"
     "                        [d:\\max\\file\\uncheck]\n",
     nullptr, nullptr},
    {Key::kLineEnd, "  lineend crlf|lf       line ends of the control file and the lists [crlf]\n",
     "cr", "lineend \"cr\" is neither \"crlf\" nor \"lf\""},
    {Key::kLanguage,
     "  language de|en        language of the console texts and the lists'\n"
     "                        headings and footer [de]\n",
     "fr", "language \"fr\" is neither \"de\" nor \"en\""},
    {Key::kMaxDrop, "  maxdrop N             per cent of the areas a run may drop, 0-100 [50]\n",
     "101", "maxdrop \"101\" is not a whole number from 0 to 100; a run takes \"50\""},
    {Key::kCharset,
     "  charset cp437|utf-8|utf8 how the input and the echo lists are\n"
     "                        written; utf-8 is converted to code page 437 [cp437]\n",
     "latin1",
     "charset \"latin1\" is none of \"cp437\", \"utf-8\" and \"utf8\"; a run takes \"cp437\""},
    {Key::kTagWidth, "  tagwidth N            width of the lists' tag column, 12-40 [12]\n", "+16",
     "tagwidth \"+16\" is not a whole number from 12 to 40; a run takes \"12\""},
    {Key::kSkip, "  SKIP PATTERN          leave out areas whose tag matches [none]\n", "GAMES ",
     "SKIP pattern \"GAMES \" ends in blanks"},
    {Key::kPriv, "  Priv PATTERN LEVEL    level of matching areas, first match wins [none]\n",
     "G* Normal ", "access level \"Normal \" ends in blanks"},
    {Key::kNgPath, "  ngpath PATTERN PATH   download path in areas.toml, first match wins [none]\n",
     nullptr, nullptr},
    {Key::kNgUpload, "  ngupload PATH         upload path in areas.toml [data/files/uncheck/]\n",
     nullptr, nullptr},
    {Key::kNgDivision,
     "  ngdivision KEY [TEXT] division of Plovix's areas in areas.toml\n"
     "                        [tick Files from the tick feeds]\n",
     nullptr, nullptr},
    {Key::kNgName, "  ngname number|tag     names of Plovix's areas in areas.toml [number]\n",
     "name", "ngname \"name\" is neither \"number\" nor \"tag\""},
    {Key::kNgDescWidth,
     "  ngdescwidth N         bytes of a description in areas.toml, 20-200 [48]\n", "201",
     "ngdescwidth \"201\" is not a whole number from 20 to 200; a run takes \"48\""},
    {Key::kNgTypes,
     "  ngtypes PATTERN TYPE... types of matching areas in areas.toml, first\n"
     "                        match wins [none]\n",
     "G* cdrom", "ngtypes word \"cdrom\" is none of the revival's area types"},
    {Key::kLogFile, "  logfile PATH          append one line per run (UTF-8) to PATH [none]\n",
     "run.log ", "file name \"run.log \" ends in blanks"},
};

// The pointer leads into the static table, so it stays valid for the whole program and the caller
// frees nothing.
const KeyCase* caseOf(Key key) {
  for (const KeyCase& c : kKeyCases) {
    if (c.key == key) return &c;
  }
  // Null is an expected answer: EveryRowHasItsCase reports it, and the other tests over the rows
  // skip such a key so that it fails in one place only.
  return nullptr;
}

// Every row has its case: a key added to the table is tested here too.
TEST(SettingsKeys, EveryRowHasItsCase) {
  for (const SettingsKey& key : kSettingsKeys) {
    // EXPECT rather than ASSERT, so that one run names every row without a case.
    EXPECT_NE(caseOf(key.id), nullptr) << key.name;
  }
}

TEST(SettingsKeys, HelpLinesOfEachRow) {
  for (const SettingsKey& key : kSettingsKeys) {
    const KeyCase* c = caseOf(key.id);
    if (c == nullptr) continue;
    std::string help;
    // Each help line gets its line feed here, so a text broken at another word fails even if its
    // words are the same. The echolist row, for example, must come as two lines, the second
    // indented to the column of the descriptions.
    for (const std::string& line : keyHelpLines(key)) help += line + "\n";
    EXPECT_EQ(help, c->help) << key.name;
  }
}

// A key's own check finds a bad value on its line, and only there; the
// name is found in any case, and a typo of it is answered with the name.
TEST(SettingsKeys, FindingsOfEachRow) {
  // Each row goes through three checks: its bad value, its name in capitals, and its name with a
  // typing error. Keys without a bad value skip only the first.
  for (const SettingsKey& key : kSettingsKeys) {
    const KeyCase* c = caseOf(key.id);
    if (c == nullptr) continue;
    std::string name(key.name);
    if (c->badValue != nullptr) {
      std::vector<std::string> found =
          settingsFindingLines("; settings file\n" + name + " " + c->badValue + "\n");
      // Exactly one finding: the bad value must not set off a second one. The test has to stop
      // here otherwise, because found[0] is read next.
      ASSERT_EQ(found.size(), 1u) << name;
      // A position of 0 means that the finding starts with this text; what follows it is left
      // open. For tagwidth the finding must begin with 2: warning: tagwidth "+16" is not a whole
      // number from 12 to 40.
      EXPECT_EQ(found[0].find(std::string("2: warning: ") + c->finding), 0u)
          << name << ": " << found[0];
    }
    std::string upper;
    // In ASCII a small letter lies 32 above its capital, so 'a' (97) becomes 'A' (65). Other
    // characters pass unchanged, which lets a name already in capitals, such as SKIP, through as
    // it is.
    for (char ch : name) upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    // "v.txt" is no fitting value for many keys, maxdrop for one, so findings about the value are
    // allowed here. Only "unknown key" would mean that the name in capitals was not recognised.
    for (const std::string& finding : settingsFindingLines(upper + " v.txt\n")) {
      EXPECT_EQ(finding.find("unknown key"), std::string::npos) << upper << ": " << finding;
    }
    // Addresses are compared, so the lookup must return the row of the table itself, not a copy or
    // another row. This works because the loop variable is a reference into kSettingsKeys.
    EXPECT_EQ(findSettingsKey(upper), &key) << upper;
    // Doubling the last letter gives a near miss for any name: "tagwidth" becomes "tagwidthh", and
    // the finding must then offer "tagwidth".
    std::vector<std::string> typo = settingsFindingLines(name + name.back() + " x y\n");
    ASSERT_FALSE(typo.empty()) << name;
    EXPECT_NE(typo[0].find("did you mean \"" + name + "\"?"), std::string::npos) << typo[0];
  }
}

// Without the key, the run takes the row's default; a value the run cannot
// take falls back to the same default.
TEST(SettingsKeys, DefaultsAsTheRunReadsThem) {
  // The first text has no keys at all; the second gives five keys values that must lead to the
  // same results. There ngdescwidth 19 lies just below the lowest width of 20, so 48 is expected.
  // Keys missing from both texts, such as firstnr, simply show their default twice.
  const char* const texts[] = {
      "",
      "lineend cr\nlanguage fr\nngname name\nngdescwidth 19\nmaxdrop 50%\n",
  };
  for (const char* text : texts) {
    SettingsFile settings(text);
    RunSettings run;
    readRunSettings(&settings, &run);
    EXPECT_EQ(run.defaultPriv, "Disgrace") << text;
    EXPECT_EQ(run.colours.nrcol, "black on gray") << text;
    EXPECT_EQ(run.firstNumber, 100) << text;
    EXPECT_EQ(run.uploadPath, "d:\\max\\file\\uncheck") << text;
    EXPECT_EQ(run.lineEnd, LineEnd::kCrLf) << text;
    EXPECT_EQ(run.language, Language::kGerman) << text;
    EXPECT_EQ(run.ng.upload, "data/files/uncheck/") << text;
    EXPECT_EQ(run.ng.naming, NgNaming::kNumber) << text;
    EXPECT_EQ(run.ng.descriptionWidth, 48u) << text;
    EXPECT_EQ(run.maxDrop, 50) << text;
    EXPECT_EQ(run.division.key, "tick") << text;
    EXPECT_EQ(run.division.description, "Files from the tick feeds") << text;
    // The default division has to pass the check on division keys as well, since a key with a
    // problem, such as "1tick", keeps a run from getting ready.
    EXPECT_TRUE(run.division.problem.ok()) << text;
    // The division is held twice, in run.division together with its problem and in run.ng with the
    // other areas.toml settings. Both must agree, so both are checked.
    EXPECT_EQ(run.ng.division, "tick") << text;
    EXPECT_EQ(run.ng.divisionDescription, "Files from the tick feeds") << text;
  }
}

// Each value is read into the run's settings from its own key.
TEST(SettingsKeys, ValuesAsTheRunReadsThem) {
  // The values differ from the defaults, so a key that was not read would show. LINEEND and TAG
  // are in capitals to cover any case in key and value, and the second ngdivision line is there to
  // be passed over.
  SettingsFile settings(
      "LINEEND lf\nlanguage en\nngname TAG\nngdescwidth 20\nngupload up/\n"
      "uploadpath c:\\up  \nngdivision fido  FidoNet files \nngdivision other x\nmaxdrop 0\n");
  RunSettings run;
  readRunSettings(&settings, &run);
  EXPECT_EQ(run.lineEnd, LineEnd::kLf);
  EXPECT_EQ(run.language, Language::kEnglish);
  EXPECT_EQ(run.ng.naming, NgNaming::kTag);
  // 20 is the lowest width taken; the test before this one has 19 falling back to 48.
  EXPECT_EQ(run.ng.descriptionWidth, 20u);
  EXPECT_EQ(run.ng.upload, "up/");
  EXPECT_EQ(run.uploadPath, "c:\\up") << "blanks at the end dropped";
  // The first ngdivision line wins; "other" from the later line must not replace it.
  EXPECT_EQ(run.division.key, "fido");
  // The blanks before and after the text are dropped, the one between its words stays.
  EXPECT_EQ(run.division.description, "FidoNet files");
  EXPECT_TRUE(run.division.problem.ok());
  EXPECT_EQ(run.ng.division, "fido");
  EXPECT_EQ(run.maxDrop, 0) << "the strictest maxdrop is a value of its own, not the default";
}

// charset and tagwidth as the run reads them, and whether --check finds
// fault with the value: blanks and tabs around it are no part of it, any
// other byte is; a width is ASCII digits only, leading zeros allowed.
TEST(SettingsKeys, CharsetAndTagWidthValues) {
  struct Case {
    const char* name;
    std::string line;
    Charset charset;
    size_t tagWidth;
    // Whether --check reports the line. Only this tells a default that was asked for from one
    // fallen back to: "tagwidth 12" and "tagwidth 11" both give a width of 12, but just the second
    // has a finding.
    bool finding;
  };
  // The widths test both ends of the range: 12 and 40 are taken, 11 and 41 give 12. Length alone
  // is no fault, as twenty digits with leading zeros still make 16. The number past 64 bits must
  // be refused as too large and must not wrap round into the range. Form feed and vertical tab
  // count as part of the value, unlike blank and tab, so they spoil it.
  const Case cases[] = {
      {"neither key", "", Charset::kCp437, 12, false},
      {"utf-8", "charset utf-8", Charset::kUtf8, 12, false},
      {"UTF8", "charset UTF8", Charset::kUtf8, 12, false},
      {"Utf-8 between blanks and tabs", "charset \t Utf-8 \t ", Charset::kUtf8, 12, false},
      {"CP437", "charset CP437", Charset::kCp437, 12, false},
      {"latin1", "charset latin1", Charset::kCp437, 12, true},
      {"utf-16", "charset utf-16", Charset::kCp437, 12, true},
      {"utf 8", "charset utf 8", Charset::kCp437, 12, true},
      {"form feed after utf-8", "charset utf-8\f", Charset::kCp437, 12, true},
      {"12", "tagwidth 12", Charset::kCp437, 12, false},
      {"16", "tagwidth 16", Charset::kCp437, 16, false},
      {"016", "tagwidth 016", Charset::kCp437, 16, false},
      {"0040", "tagwidth 0040", Charset::kCp437, 40, false},
      {"40", "tagwidth 40", Charset::kCp437, 40, false},
      {"16 and blanks", "tagwidth 16 \t", Charset::kCp437, 16, false},
      {"11", "tagwidth 11", Charset::kCp437, 12, true},
      {"41", "tagwidth 41", Charset::kCp437, 12, true},
      {"0", "tagwidth 0", Charset::kCp437, 12, true},
      {"+16", "tagwidth +16", Charset::kCp437, 12, true},
      {"-16", "tagwidth -16", Charset::kCp437, 12, true},
      {"16x", "tagwidth 16x", Charset::kCp437, 12, true},
      {"1 6", "tagwidth 1 6", Charset::kCp437, 12, true},
      {"vertical tab after 16", "tagwidth 16\v", Charset::kCp437, 12, true},
      {"sixteen", "tagwidth sixteen", Charset::kCp437, 12, true},
      {"twenty digits", "tagwidth 00000000000000000016", Charset::kCp437, 16, false},
      {"past 64 bits", "tagwidth 99999999999999999999999", Charset::kCp437, 12, true},
  };
  for (const Case& c : cases) {
    // The same text goes to the run's reader and to --check, so a value accepted by one and
    // faulted by the other shows up. The comment line again makes the key's line number 2.
    std::string text = "; settings\n" + c.line + "\n";
    SettingsFile settings(text);
    RunSettings run;
    readRunSettings(&settings, &run);
    EXPECT_EQ(run.charset, c.charset) << c.name;
    EXPECT_EQ(run.listGeometry.tagWidth, c.tagWidth) << c.name;
    // The two columns share 66 characters: a tag width of 12 leaves 54 for the description, 40
    // leaves 26.
    EXPECT_EQ(run.listGeometry.descriptionWidth(), 66 - c.tagWidth) << c.name;
    // A run that converts writes code page 437 into the areas file too.
    EXPECT_EQ(run.ng.utf8SafeCut, c.charset == Charset::kCp437) << c.name;
    std::vector<std::string> found = settingsFindingLines(text);
    EXPECT_EQ(found.size(), c.finding ? 1u : 0u) << c.name;
    // The EXPECT before this does not stop the test, so an empty list must be ruled out before
    // found[0] is read.
    if (c.finding && !found.empty()) {
      EXPECT_EQ(found[0].find("2: warning: "), 0u) << c.name << ": " << found[0];
      // Every case with a finding expects code page 437, whichever key is at fault, so the first
      // letter of the line decides: 'c' for charset calls for the fallback "cp437", otherwise it
      // is tagwidth and "12".
      EXPECT_NE(
          found[0].find(c.charset == Charset::kCp437 && c.line[0] == 'c' ? "; a run takes \"cp437\""
                                                                         : "; a run takes \"12\""),
          std::string::npos)
          << c.name << ": " << found[0];
    }
  }
}

// Each echolist line names one more list, in file order: the rest of the
// line without the blanks and tabs at its end; a line without a name is
// passed over; a name the lookup cut is kept, marked, for the run to refuse.
TEST(SettingsKeys, EchoListLines) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> names;
    std::vector<size_t> lines;
  };
  const std::string longName(300, 'n');
  // A key at the very end of the text names nothing, but a key alone on its line takes the name
  // from the next line and is still listed under its own line, 1. The NUL case passes a length
  // because a string built from the bare literal would end at the NUL. A list named twice is kept
  // twice. Of the 300 characters of the long name 254 remain.
  const Case cases[] = {
      {"none", "ttickcfg t.cfg\n", {}, {}},
      {"two in order", "echolist b.na\nfirstnr 5\necholist a.na\n", {"b.na", "a.na"}, {1, 3}},
      {"any case", "ECHOLIST one\nEchoList two\n", {"one", "two"}, {1, 2}},
      {"blanks and tabs at the end", "echolist  list.na \t \n", {"list.na"}, {1}},
      {"blanks inside", "echolist my list.na\n", {"my list.na"}, {1}},
      {"form feed at the end", "echolist list.na\f\n", {"list.na\f"}, {1}},
      {"the same list twice", "echolist a\necholist a\n", {"a", "a"}, {1, 2}},
      {"NUL for a name", std::string("echolist \0x\necholist b\n", 22), {"b"}, {2}},
      {"key that ends the file", "echolist a\necholist", {"a"}, {1}},
      {"name on the next line", "echolist\nlist.na\n", {"list.na"}, {1}},
      {"cut name", "echolist " + longName + "\n", {std::string(254, 'n')}, {1}},
  };
  for (const Case& c : cases) {
    SettingsFile settings(c.text);
    RunSettings run;
    readRunSettings(&settings, &run);
    std::vector<std::string> names;
    std::vector<size_t> lines;
    for (const ListedFile& list : run.echoLists) {
      names.push_back(list.name.text);
      lines.push_back(list.line);
      // The length can stand for the expected mark because the only name of 254 characters in
      // these cases is the cut one. A case with an uncut name of that length would need an
      // expectation of its own.
      EXPECT_EQ(list.name.cut, list.name.text.size() == 254) << c.name;
    }
    EXPECT_EQ(names, c.names) << c.name;
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

// Every echolist line counts: none is "given again", and a name a run would
// refuse is an error at its line.
TEST(SettingsKeys, EchoListFindings) {
  // The third line repeats the first one's name, and even that brings no finding.
  EXPECT_EQ(settingsFindingLines("echolist a.na\necholist b.na\necholist a.na\n"),
            std::vector<std::string>{});
  std::vector<std::string> found =
      settingsFindingLines("echolist a\necholist " + std::string(255, 'n') + "\n");
  ASSERT_EQ(found.size(), 1u);
  // The whole text is compared here, not just its start. The severity is error, where the bad
  // values in the table of cases give a warning, because a run refuses such a name instead of
  // falling back to a default.
  EXPECT_EQ(found[0], "2: error: file name longer than 254 characters; a run refuses it");
}

}  // namespace
}  // namespace plovix
