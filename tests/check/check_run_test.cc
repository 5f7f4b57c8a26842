// Runs `plovix --check` on small settings files and inputs that each hold
// one mistake a sysop makes, and checks that the dry run names it at its
// line, changes no file and ends with the right status.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

constexpr std::string_view kInput =
    "; TTick configuration\r\n"
    "Area OS2UTIL /srv/files/os2util/ OS/2 utilities\r\n"
    "Area GAMES /srv/files/games/ Games for everyone\r\n";

// One mistake and the finding it must bring. The two texts become the settings file and the input
// of a directory of their own, and the last two members say where in the report to look and what
// has to be read there.
struct FindingCase {
  // Shown in failure messages alone; with all rows in one test it is what tells which row broke.
  const char* name;
  std::string settings;  // asciilist list.txt is put in front (line 1)
  // Since empty text stands for the shared input, a row cannot ask for an input file of no bytes.
  std::string input;     // empty: kInput
  // Compared as the exact start of a report line with ": " behind it, so the severity is tested
  // too: a note where a warning is expected does not count.
  std::string where;     // "plovix.cfg:LINE: SEVERITY" or "ttick.cfg:LINE: SEVERITY"
  // Fragments rather than the full sentence: their order does not matter, but one missing fragment
  // fails the row.
  Names words;           // all on that finding's line
};

// Filler of an exact length, which puts the text behind it at a known offset. After 97 fill
// characters a description is full, so in the row "description cut" the 19 characters of "Area
// PASSWD /etc/ x" are exactly what is dropped.
std::string longText(size_t length, char fill) { return std::string(length, fill); }

// Builds the rows anew at each call, since many of them join strings at run time. A new row needs
// its line numbers counted with the settings line put in front, and with every input line before
// the one it is about.
std::vector<FindingCase> findingCases() {
  const std::string drive = "Area OS2UTIL d:\\files\\os2util\\ OS/2 utilities\r\n";
  // Counts in the rows follow from what the reader leaves. "; " and 300 letters give 301, as the
  // blank after the first word counts; "Area OLD /x/ " and 300 letters give 305, the five of " /x/
  // " included. The control-file row has 22 label columns, 15 tag columns and 97 of text, which is
  // 134. Some UTF-8 strings are split after a hex escape because C++ lets an escape run on over
  // hex digits: unsplit, the "c" of "cher" would join the byte before it.
  return {
      {"unknown key, near a known one",
       "meccalsit areas.mec\n",
       "",
       "plovix.cfg:2: warning",
       {"unknown key", "\"meccalsit\"", "did you mean \"meccalist\""}},
      {"unknown key, letters swapped",
       "defualtpriv Normal\n",
       "",
       "plovix.cfg:2: warning",
       {"unknown key", "\"defaultpriv\""}},
      {"value on the next line",
       "fileareactl\nfiles.ctl\n",
       "",
       "plovix.cfg:2: warning",
       {"\"fileareactl\"", "no value on its line", "line 3"}},
      {"line of one word",
       ";\nfileareactl files.ctl\n",
       "",
       "plovix.cfg:2: warning",
       {"one word", "hides line 3"}},
      {"key given twice",
       "firstnr 5\nfirstnr 7\n",
       "",
       "plovix.cfg:3: warning",
       {"\"firstnr\"", "given again", "line 2"}},
      {"file name with a trailing blank",
       "fileareactl files.ctl \n",
       "",
       "plovix.cfg:2: warning",
       {"\"files.ctl \"", "ends in blanks"}},
      {"equals sign",
       "fileareactl = files.ctl\n",
       "",
       "plovix.cfg:2: warning",
       {"\"= files.ctl\"", "starts with \"=\""}},
      {"drive letter",
       "fileareactl C:\\MAX\\FILEAREA.CTL\n",
       "",
       "plovix.cfg:2: warning",
       {"drive letter or backslashes"}},
      {"access level of no class",
       "Priv OS2* Member\n",
       "",
       "plovix.cfg:2: warning",
       {"\"Member\"", "\"M\"", "hides the row"}},
      {"default level of no class",
       "defaultpriv Member\n",
       "",
       "plovix.cfg:2: warning",
       {"\"Member\"", "\"M\""}},
      {"SKIP rule that matches nothing",
       "SKIP JUNK\n",
       "",
       "plovix.cfg:2: warning",
       {"SKIP rule \"JUNK\"", "matches no area"}},
      {"SKIP pattern with a trailing blank",
       "SKIP GAMES \n",
       "",
       "plovix.cfg:2: warning",
       {"\"GAMES \"", "ends in blanks"}},
      {"Priv rule that never counts",
       "Priv OS2* Privil\nPriv OS2UTIL Sysop\n",
       "",
       "plovix.cfg:3: warning",
       {"Priv rule \"OS2UTIL\"", "never counts", "line 2"}},
      {"Area line without a tag",
       "",
       "Area\r\nPASSWD /etc/ x\r\n" + std::string(kInput),
       "ttick.cfg:1: warning",
       {"Area line without a tag defines no area", "a tag on the next line does not count"}},
      {"description cut",
       "",
       "Area CUT /srv/x/ " + longText(97, 'd') + "Area PASSWD /etc/ x\r\n",
       "ttick.cfg:1: note",
       {"description of \"CUT\" is cut to 97 characters", "the 19 after them are dropped",
        "define no area: \"Area PASSWD /etc/ x\""}},
      {"description cut, much dropped",
       "",
       "Area CUT /srv/x/ " + longText(97, 'd') + longText(300, 'r') + "\r\n",
       "ttick.cfg:1: note",
       {"\"CUT\"", "the 300 after them", "they begin \"" + longText(40, 'r') + "\""}},
      {"long line passed over",
       "",
       "; " + longText(300, 'c') + "\r\n" + std::string(kInput),
       "ttick.cfg:1: note",
       {"line passed over has 301 characters after its first word, more than 254",
        "an Area among them defines no area"}},
      {"left-out area's long line",
       "SKIP OLD\n",
       "Area OLD /x/ " + longText(300, 'o') + "\r\n" + std::string(kInput),
       "ttick.cfg:1: note",
       {"line of an area left out has 305 characters after its tag, more than 254"}},
      {"tag of 15 characters",
       "",
       "Area FIFTEENCHARSTAG /srv/x/ Fifteen\r\n",
       "ttick.cfg:1: note",
       {"\"FIFTEENCHARSTAG\"", "15 characters or more"}},
      {"control-file line over 119",
       "",
       "Area LONG /srv/x/ " + longText(97, 'd') + "\r\n",
       "ttick.cfg:1: note",
       {"\"LONG\"", "134 characters", "at most 119"}},
      {"percent sign",
       "",
       "Area SALE /srv/x/ 50% off\r\n",
       "ttick.cfg:1: note",
       {"\"SALE\"", "\"%\" or \";\"", "comment"}},
      {"tag given twice",
       "",
       std::string(kInput) + "Area games /srv/g2/ More games\r\n",
       "ttick.cfg:4: note",
       {"\"games\"", "given again", "line 3"}},
      // The tags are read again for the line of the first: the second look
      // must read the input as the run does, rules included.
      {"tag given a third time",
       "",
       "Area A /x/ a\r\nArea B /x/ b\r\nArea a /x/ c\r\nArea A /x/ d\r\n",
       "ttick.cfg:4: note",
       {"\"A\"", "given again", "line 1"}},
      {"tag given again after a skipped area",
       "SKIP OLD\n",
       "Area NEW /x/ n\r\nArea OLD /x/ skipped\r\nArea new /x/ o\r\n",
       "ttick.cfg:3: note",
       {"\"new\"", "given again", "line 1"}},
      {"control byte",
       "",
       "Area TAB /srv/x/ one\ttwo\r\n",
       "ttick.cfg:1: warning",
       {"\"TAB\"", "control bytes", "^X"}},
      {"revival path of 100 bytes",
       "ngareas areas.toml\n",
       "Area DEEP /" + longText(98, 'p') + "/ Deep\r\n",
       "ttick.cfg:1: warning",
       {"\"DEEP\"", "100 bytes or more"}},
      {"revival, empty access level",
       "ngareas areas.toml\ndefaultpriv\n",
       "",
       "ttick.cfg:2: warning",
       {"\"OS2UTIL\"", "empty access level", "every caller"}},
      {"revival, description cut",
       "ngareas areas.toml\n",
       "Area CUT /srv/x/ " + longText(60, 'c') + "\r\n",
       "ttick.cfg:1: note",
       {"\"CUT\"", "cut to 48 bytes"}},
      {"revival, description cut at ngdescwidth",
       "ngareas areas.toml\nngdescwidth 30\n",
       "Area CUT /srv/x/ " + longText(20, 'c') + "\r\n",
       "ttick.cfg:1: note",
       {"\"CUT\"", "cut to 30 bytes"}},
      {"ngdescwidth below the range",
       "ngdescwidth 19\n",
       "",
       "plovix.cfg:2: warning",
       {"ngdescwidth \"19\"", "from 20 to 200", "a run takes \"48\""}},
      {"ngdescwidth in words",
       "ngdescwidth wide\n",
       "",
       "plovix.cfg:2: warning",
       {"ngdescwidth \"wide\"", "from 20 to 200"}},
      {"ngname neither number nor tag",
       "ngname tags\n",
       "",
       "plovix.cfg:2: warning",
       {"ngname \"tags\"", "neither \"number\" nor \"tag\"", "a run takes \"number\""}},
      {"ngtypes word the revival does not know",
       "ngtypes OS2* freetime Fre\n",
       "",
       "plovix.cfg:2: warning",
       {"ngtypes word \"Fre\"", "none of the revival's area types", "NoIndex"}},
      {"revival, name by tag given already",
       "ngareas areas.toml\nngname tag\n",
       "Area GAMES /srv/g/ Games\r\nArea games /srv/h/ More\r\n",
       "ttick.cfg:2: note",
       {"area \"games\" is named \"games_2\"", "given already"}},
      {"ngtypes rule that matches no area",
       "ngtypes JUNK Free\n",
       "",
       "plovix.cfg:2: warning",
       {"ngtypes rule \"JUNK\"", "matches no converted area"}},
      {"ngtypes without a type",
       "ngtypes OS2*\nfirstnr 5\n",
       "",
       "plovix.cfg:2: warning",
       {"ngtypes has no type on its line", "line 3"}},
      {"revival, drive letter unmapped",
       "ngareas areas.toml\n",
       drive,
       "ttick.cfg:1: warning",
       {"\"d:\\files\\os2util\"", "drive letter", "no ngpath rule"}},
      {"ngpath rule that matches no download path",
       "ngpath /srv/file/* data/\n",
       "",
       "plovix.cfg:2: warning",
       {"ngpath rule \"/srv/file/*\"", "matches no download path"}},
      {"ngpath rule an earlier rule hides",
       "ngpath /srv/files/* data/\nngpath /srv/files/games data/games/\n",
       "",
       "plovix.cfg:3: warning",
       {"ngpath rule \"/srv/files/games\"", "never counts", "line 2"}},
      {"ngpath rule matched against the path without its separator",
       "ngpath /srv/files/games/ data/\n",
       "",
       "plovix.cfg:2: warning",
       {"ngpath rule \"/srv/files/games/\"", "matches no download path"}},
      {"colour word misspelt",
       "bordercol lightcyan on bleu\n",
       "",
       "plovix.cfg:2: warning",
       {"\"bleu\"", "did you mean \"blue\""}},
      {"firstnr in words",
       "firstnr one hundred\n",
       "",
       "plovix.cfg:2: warning",
       {"not a whole number", "reads it as 0"}},
      {"charset none of the three",
       "charset latin1\n",
       "",
       "plovix.cfg:2: warning",
       {"charset \"latin1\"", "none of \"cp437\", \"utf-8\" and \"utf8\"",
        "a run takes \"cp437\""}},
      {"tagwidth with a letter after it",
       "tagwidth 16x\n",
       "",
       "plovix.cfg:2: warning",
       {"tagwidth \"16x\"", "from 12 to 40", "a run takes \"12\""}},
      {"UTF-8 under cp437",
       "",
       "Area OS2UTIL /x/ OS/2\r\nArea BOOKS /x/ B\xC3\xBC"
       "cher\r\nArea ART /x/ \xE2\x80\x9E"
       "Art\r\n",
       "ttick.cfg:2: warning",
       {"2 descriptions hold UTF-8 characters (areas \"BOOKS\" and \"ART\")",
        "under charset cp437 callers see each of their bytes as a code page 437 character",
        "charset utf-8 shows them right"}},
      {"UTF-8 under cp437, the first areas named",
       "",
       "Area A /x/ \xC3\xA4\r\nArea B /x/ \xC3\xA4\r\nArea C /x/ \xC3\xA4\r\nArea D /x/ "
       "\xC3\xA4\r\n"
       "Area E /x/ \xC3\xA4\r\n",
       "ttick.cfg:1: warning",
       {"5 descriptions hold", "(areas \"A\", \"B\", \"C\" and 2 more)"}},
      {"character lost to a question mark",
       "charset utf-8\n",
       "Area OS2UTIL /x/ OS/2\r\nArea EURO /x/ 5 \xE2\x82\xAC\r\n",
       "ttick.cfg:2: note",
       {"description of \"EURO\" has characters code page 437 lacks",
        "the lists and the BBS show \"?\" for them"}},
      {"tags longer than the tag column",
       "",
       "Area RETRONET.DOCS /x/ r\r\nArea AGN_ANSI_ART_PACKS /x/ a\r\nArea NEWFILESALLNET /x/ n\r\n",
       "ttick.cfg:2: warning",
       {"3 tags are longer than the lists' tag column of 12 characters",
        "the longest, \"AGN_ANSI_ART_PACKS\", has 18: tagwidth 18 holds it"}},
      {"tag longer than the widest tag column",
       "tagwidth 20\n",
       "Area OS2UTIL /x/ o\r\nArea " + longText(41, 'T') + " /x/ t\r\n",
       "ttick.cfg:2: warning",
       {"1 tag is longer than the lists' tag column of 20 characters", "has 41",
        "more than any tagwidth holds: tagwidth 40 is the widest"}},
      {"level with a blank at its end",
       "Priv GAMES Sysop \n",
       "",
       "plovix.cfg:2: warning",
       {"\"Sysop \"", "ends in blanks", "[GE Sysop ]"}},
  };
}

// Every file of the directory with its bytes.
std::map<std::string, std::optional<std::string>> snapshot(const ScratchDirectory& dir) {
  // Keyed by name and kept sorted, so two snapshots compare equal whatever order the names were
  // listed in. A file added, removed or changed between them makes them differ; times and
  // permissions are not part of it.
  std::map<std::string, std::optional<std::string>> files;
  // The optional keeps a missing value apart from an empty file, as an empty optional does not
  // equal an empty string.
  for (const std::string& name : dir.entries()) files[name] = dir.readFile(name);
  return files;
}

// The lines of `report` that start with `where` (file, line, severity)
// followed by ": ".
std::vector<std::string> findingLines(const std::string& report, const std::string& where) {
  // Stays in report order, and empty when nothing matches, which the callers use as "no such
  // finding".
  std::vector<std::string> lines;
  for (size_t at = report.find("\n" + where + ": "); at != std::string::npos;
       at = report.find("\n" + where + ": ", at + 1)) {
    // Takes the line without the line feeds around it. With a match at 10 and the next line feed
    // at 50, it starts at 11 and takes 50 - 10 - 1 = 39 characters, up to 49. Where no line feed
    // follows, npos makes the count huge and substr stops at the end of the report.
    lines.push_back(report.substr(at + 1, report.find('\n', at + 1) - at - 1));
  }
  return lines;
}

// Whether one of `lines` holds every one of `words`.
bool someLineHoldsAll(const std::vector<std::string>& lines, const Names& words) {
  // The words have to meet on a single line: two findings at the same place that each hold half of
  // them do not add up to a match.
  for (const std::string& line : lines) {
    // Starts out true for each line, so an empty list of words is met by the first line there is,
    // though not by an empty list of lines.
    bool all = true;
    for (const std::string& word : words) all = all && line.find(word) != std::string::npos;
    if (all) return true;
  }
  // Reached also when there are no lines at all, so an absent finding and one with other words
  // look the same here; the callers print the whole report to tell them apart.
  return false;
}

// Asks that the expected finding is present, not that it is the only one: a row may bring other
// findings as well. The expectations do not stop the test, so one broken row does not hide those
// after it.
TEST(CheckRun, NamesEachMistakeAtItsLineAndChangesNoFile) {
  for (const FindingCase& c : findingCases()) {
    // Made inside the loop, so that no file of one row can reach the next one or its snapshots.
    ScratchDirectory dir;
    // Names one output in every row, so a row with empty settings still has a list to write.
    dir.writeFile("plovix.cfg", "asciilist list.txt\n" + c.settings);
    // The conversion to std::string is needed because kInput is a string_view and both branches
    // must come to one type.
    dir.writeFile("ttick.cfg", c.input.empty() ? std::string(kInput) : c.input);
    // Taken after both files are written and before the program starts, so a difference later can
    // only come from the run.
    auto before = snapshot(dir);
    ProgramRun run = dir.run({"--check"});
    // Warnings and notes leave the status at 0; the mistakes in this table do not keep a run from
    // succeeding.
    EXPECT_EQ(run.exitStatus, 0) << c.name << "\n" << run.out;
    // Findings belong to standard output; anything on standard error, even beside the right
    // finding, fails the row.
    EXPECT_EQ(run.err, "") << c.name;
    // The settings name list.txt, which a dry run must not make; such a file, or a temporary one
    // left behind, would show here as an extra name.
    EXPECT_EQ(snapshot(dir), before) << c.name;
    EXPECT_TRUE(someLineHoldsAll(findingLines(run.out, c.where), c.words))
        << c.name << ": no finding at " << c.where << " with all its words\n"
        << run.out;
  }
}

// Each limit a finding measures, one row on either side of it: the finding
// is there from the first byte past what the program reading the file takes.
// `count` Area lines, tags `stem` and their number.
std::string areaLines(int count, const std::string& stem) {
  std::string lines;
  for (int i = 0; i < count; ++i) {
    // The stem used, TAGOFFIFTEENCHARS, has 17 characters, so every tag is past the 15 even with a
    // single digit added. Path and description are kept short to stay clear of the limits on
    // those.
    lines += "Area " + stem + std::to_string(i) + " /srv/x/ d\r\n";
  }
  return lines;
}

// Rows mostly come in pairs, one at the limit without the finding and one a step past it with the
// finding. A limit moved by one in the program breaks one row of its pair, and which one tells the
// direction.
TEST(CheckRun, FindingsBeginJustPastTheirLimits) {
  // Like FindingCase but with a single phrase and the answer expected for it, so that a row can
  // also ask for a finding to be absent.
  struct Case {
    const char* name;
    std::string settings;  // asciilist list.txt is put in front (line 1)
    std::string input;     // empty: kInput
    std::string where;
    std::string phrase;  // in a finding at `where`, or in none
    // A false row passes as well when its phrase is misspelt, since that is not found either. The
    // true row beside it with the same wording is what shows that the phrase is the one the
    // program prints.
    bool found;
  };
  // Names the revival's output file, for the rows that measure the limits of its file list path
  // and its description.
  const std::string toml = "ngareas areas.toml\n";
  // Lines 2 and on: `count` SKIP rules that match nothing, or Priv rules an
  // earlier one hides.
  auto rules = [](size_t count, const char* front) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += front + std::to_string(i) + " Normal\n";
    return text;
  };
  auto repeated = [](size_t count, const std::string& line) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += line;
    return text;
  };
  // Holds the exact length, so the rows past the limit also check that the finding measures the
  // line rightly.
  const std::string longLine = "\"LONG\" has a line of 120 characters";
  // Leaves the length out on purpose of the check: a finding that named any other length would
  // still hold this phrase and fail the rows at 119.
  const std::string noLongLine = "control-file compiler reads at most 119";
  // The lengths at the limits add up as follows. Description line: 22 + 15 + 82 = 119. Path line:
  // 22 + 1 + 96 = 119, the separator at the end being taken off. Revival file list: "/" and 88
  // letters and "/" are 90, with the 9 of "files.bbs" 99. Revival description: 15 + 33 = 48.
  // Passed-over line: the blank after ";" and 253 letters are 254, which equals
  // TtickReader::kRestPiece and is not yet told.
  const Case cases[] = {
      // Lines of a control-file block: a label of 22 columns, then the
      // description (after the tag in 15 columns), the path or the level.
      {"description line of 119", "", "Area LONG /srv/x/ " + longText(82, 'd') + "\r\n",
       "ttick.cfg:1: note", noLongLine, false},
      {"description line of 120", "", "Area LONG /srv/x/ " + longText(83, 'd') + "\r\n",
       "ttick.cfg:1: note", longLine, true},
      {"path line of 119", "", "Area LONG /" + longText(96, 'p') + "/ Long\r\n",
       "ttick.cfg:1: note", noLongLine, false},
      {"path line of 120", "", "Area LONG /" + longText(97, 'p') + "/ Long\r\n",
       "ttick.cfg:1: note", longLine, true},
      {"level line of 119", "Priv LONG " + longText(97, 'S') + "\n", "Area LONG /srv/x/ Long\r\n",
       "ttick.cfg:1: note", noLongLine, false},
      {"level line of 120", "Priv LONG " + longText(98, 'S') + "\n", "Area LONG /srv/x/ Long\r\n",
       "ttick.cfg:1: note", longLine, true},
      {"tag of 14 characters", "", "Area " + longText(14, 'T') + " /srv/x/ Tag\r\n",
       "ttick.cfg:1: note", "15 characters or more", false},
      {"tag of 15 characters", "", "Area " + longText(15, 'T') + " /srv/x/ Tag\r\n",
       "ttick.cfg:1: note", "15 characters or more", true},
      // The areas file list path is the download path and "files.bbs".
      {"revival file list of 99 bytes", toml, "Area DEEP /" + longText(88, 'p') + "/ Deep\r\n",
       "ttick.cfg:1: warning", "100 bytes or more", false},
      {"revival file list of 100 bytes", toml, "Area DEEP /" + longText(89, 'p') + "/ Deep\r\n",
       "ttick.cfg:1: warning", "filelist path has 100 bytes or more", true},
      // The description the revival shows: the tag in 15 columns, then the text.
      {"revival description of 48 bytes", toml, "Area CUT /srv/x/ " + longText(33, 'c') + "\r\n",
       "ttick.cfg:1: note", "is cut to", false},
      {"revival description of 49 bytes", toml, "Area CUT /srv/x/ " + longText(34, 'c') + "\r\n",
       "ttick.cfg:1: note", "description of \"CUT\" is cut to 48 bytes", true},
      {"ngdescwidth 20", "ngdescwidth 20\n", "", "plovix.cfg:2: warning", "from 20 to 200", false},
      {"ngdescwidth 200", "ngdescwidth 200\n", "", "plovix.cfg:2: warning", "from 20 to 200",
       false},
      {"ngdescwidth 201", "ngdescwidth 201\n", "", "plovix.cfg:2: warning", "from 20 to 200", true},
      // The reader keeps 97 characters of a description, and tells a
      // passed-over line from the 255th character after its first word.
      {"description of 97", "", "Area LONG /srv/x/ " + longText(97, 'd') + "\r\n",
       "ttick.cfg:1: note", "is cut to 97 characters", false},
      {"description of 98", "", "Area LONG /srv/x/ " + longText(98, 'd') + "\r\n",
       "ttick.cfg:1: note", "is cut to 97 characters; the 1 after them", true},
      {"passed-over rest of 254", "", "; " + longText(253, 'c') + "\r\n" + std::string(kInput),
       "ttick.cfg:1: note", "line passed over", false},
      {"passed-over rest of 255", "", "; " + longText(254, 'c') + "\r\n" + std::string(kInput),
       "ttick.cfg:1: note", "line passed over has 255 characters", true},
      // The second look reads the input as the run does: a cut rest holds
      // no area there either.
      {"no tag given again in a cut rest", "",
       "Area LONG /x/ " + longText(97, 'd') + "Area LONG /y/ again\r\n", "ttick.cfg:1: note",
       "given again", false},
      // Of each list and outcome the first 100 rules are told, the rest counted
      // at the first of them.
      {"100 SKIP rules that match nothing", rules(100, "SKIP JUNK"), "", "plovix.cfg:101: warning",
       "SKIP rule \"JUNK99 Normal\" matches no area", true},
      {"no count after 100 SKIP rules", rules(100, "SKIP JUNK"), "", "plovix.cfg:101: warning",
       "more SKIP rule", false},
      {"101 SKIP rules that match nothing", rules(101, "SKIP JUNK"), "", "plovix.cfg:102: warning",
       "and 1 more SKIP rule from here on matches no area of the input", true},
      {"the 101st not told itself", rules(101, "SKIP JUNK"), "", "plovix.cfg:102: warning",
       "\"JUNK100 Normal\"", false},
      {"100 Priv rules that match nothing", "Priv OS2* Normal\n" + rules(100, "Priv OS2UTIL"), "",
       "plovix.cfg:102: warning", "Priv rule \"OS2UTIL99\" matches no converted area", true},
      {"102 Priv rules that match nothing", "Priv OS2* Normal\n" + rules(102, "Priv OS2UTIL"), "",
       "plovix.cfg:103: warning",
       "and 2 more Priv rules from here on match no converted area of the input", true},
      {"the rules an earlier one hides, counted apart",
       "Priv OS2* Normal\n" + rules(1, "Priv GONE") + repeated(102, "Priv OS2U* Sysop\n"), "",
       "plovix.cfg:104: warning",
       "and 2 more Priv rules from here on never count: for every area they match an earlier "
       "rule wins",
       true},
      // The tag column is tagwidth characters wide.
      {"tag of 12 characters", "", "Area " + longText(12, 'T') + " /srv/x/ Tag\r\n",
       "ttick.cfg:1: warning", "longer than the lists' tag column", false},
      {"tag of 13 characters", "", "Area " + longText(13, 'T') + " /srv/x/ Tag\r\n",
       "ttick.cfg:1: warning", "1 tag is longer than the lists' tag column of 12", true},
      {"tag of 20 characters, tagwidth 20", "tagwidth 20\n",
       "Area " + longText(20, 'T') + " /srv/x/ Tag\r\n", "ttick.cfg:1: warning",
       "longer than the lists' tag column", false},
      {"tag of 21 characters, tagwidth 20", "tagwidth 20\n",
       "Area " + longText(21, 'T') + " /srv/x/ Tag\r\n", "ttick.cfg:1: warning",
       "tagwidth 21 holds it", true},
      {"tagwidth 40", "tagwidth 40\n", "", "plovix.cfg:2: warning", "from 12 to 40", false},
      {"tagwidth 41", "tagwidth 41\n", "", "plovix.cfg:2: warning", "from 12 to 40", true},
      // Of each kind of an area's finding the first 100 areas are told, the
      // rest counted at the first of them.
      {"100 long tags told", "", areaLines(100, "TAGOFFIFTEENCHARS"), "ttick.cfg:100: note",
       "has 15 characters or more", true},
      {"no count after 100 long tags", "", areaLines(100, "TAGOFFIFTEENCHARS"),
       "ttick.cfg:", "more areas from here on", false},
      {"the 101st long tag not told itself", "", areaLines(101, "TAGOFFIFTEENCHARS"),
       "ttick.cfg:101: note", "has 15 characters or more", false},
      {"the 101st long tag counted", "", areaLines(102, "TAGOFFIFTEENCHARS"), "ttick.cfg:101: note",
       "and 2 more areas from here on have a tag of 15 characters or more; it runs into the "
       "description in the control file",
       true},
      {"the 101st Area line without a tag counted", "", repeated(102, "Area\r\n"),
       "ttick.cfg:101: warning", "and 2 more Area lines from here on have no tag", true},
      // A run reads at most 254 characters of a file name.
      {"file name of 254 characters", "fileareactl " + longText(254, 'n') + "\n", "",
       "plovix.cfg:2: error", "file name longer than 254 characters", false},
      {"file name of 255 characters", "fileareactl " + longText(255, 'n') + "\n", "",
       "plovix.cfg:2: error", "file name longer than 254 characters", true},
  };
  // Changes of files and the exit status are left to the other tests; the table mixes severities,
  // and its file name of 255 characters is an error, not a warning.
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "asciilist list.txt\n" + c.settings);
    dir.writeFile("ttick.cfg", c.input.empty() ? std::string(kInput) : c.input);
    ProgramRun run = dir.run({"--check"});
    // The single phrase goes in as a list of one word, so place and wording are judged just as in
    // the first test.
    bool found = someLineHoldsAll(findingLines(run.out, c.where), {c.phrase});
    // Compares both ways: a finding that comes too early fails as surely as one that is missing.
    EXPECT_EQ(found, c.found) << c.name << "\n" << run.out;
  }
}

// The tag column is the lists': without them a long tag is only the
// control file's note.
TEST(CheckRun, LongTagsAreNotedOnlyWhereAListIsWritten) {
  // The same input is checked with and without lists, so the settings are the one thing that can
  // make the difference.
  for (bool lists : {true, false}) {
    ScratchDirectory dir;
    // Both list keys have to be set to none in the second run, as either list would bring the tag
    // column back.
    dir.writeFile("plovix.cfg",
                  lists ? "asciilist list.txt\n" : "asciilist none\nmeccalist none\n");
    // RETRONET.DOCS has 13 characters, one more than the 12 the column has when tagwidth is not
    // set.
    dir.writeFile("ttick.cfg", "Area RETRONET.DOCS /x/ r\r\n");
    ProgramRun run = dir.run({"--check"});
    // The comparison with npos yields a bool that is matched against `lists`: the finding must be
    // there in the first round and absent in the second.
    EXPECT_EQ(run.out.find("longer than the lists' tag column") != std::string::npos, lists)
        << run.out;
  }
}

// Three outcomes are told apart: 0 when a run would succeed, 1 when it would fail over its
// settings, input or outputs, and 2 when the command line itself is wrong.
TEST(CheckRun, ExitStatusSaysWhetherARunWouldSucceed) {
  struct Case {
    const char* name;
    Names arguments;
    // Goes into plovix.cfg as it is, with no line put in front. Rows that name another settings
    // file leave it empty.
    std::string settings;
    int exitStatus;
    std::string reportHolds;  // in standard output, or standard error for 2
    // A plain function pointer, which a lambda without captures converts to; the default lets most
    // rows leave it out.
    void (*prepare)(const ScratchDirectory&) = nullptr;
  };
  // Where an output cannot be written, the expected text starts with the name as the settings
  // spell it, such as ./x.ctl or link.ctl, not with a resolved path. The pair x.ctl and ./x.ctl
  // has to be recognised as one file although neither exists yet.
  const Case cases[] = {
      {"clean settings", {"--check"}, "asciilist list.txt\n", 0, "Result: a run would succeed."},
      {"settings named", {"--check", "my.cfg"}, "", 0, "Result: a run would succeed."},
      {"missing settings file",
       {"--check", "missing.cfg"},
       "",
       1,
       "missing.cfg: cannot be read: No such file or directory"},
      {"missing input",
       {"--check"},
       "ttickcfg nothere.cfg\n",
       1,
       "nothere.cfg: cannot be read: No such file or directory"},
      {"output in a missing folder",
       {"--check"},
       "meccalist nodir/x.mec\n",
       1,
       "nodir/x.mec: cannot be written: No such file or directory"},
      {"output naming the input",
       {"--check"},
       "fileareactl ttick.cfg\n",
       1,
       "is the same file as ttick.cfg"},
      {"two outputs naming one file not made yet",
       {"--check"},
       "fileareactl x.ctl\nmeccalist ./x.ctl\n",
       1,
       "./x.ctl: cannot be written: is the same file as x.ctl"},
      {"output through a link into a missing folder",
       {"--check"},
       "fileareactl link.ctl\n",
       1,
       "link.ctl: cannot be written: No such file or directory",
       [](const ScratchDirectory& d) {
         // symlink does not ask for its target to exist, so the link itself is made while the
         // folder it leads into is missing. A failed ASSERT here leaves only the lambda: the row
         // still runs, with the failure recorded.
         ASSERT_EQ(::symlink("nodir/x.ctl", d.pathOf("link.ctl").c_str()), 0);
       }},
      {"output naming a folder",
       {"--check"},
       "meccalist newname/\n",
       1,
       "newname/: cannot be written: Is a directory"},
      {"name cut by the lookup",
       {"--check"},
       "fileareactl " + longText(300, 'n') + "\n",
       1,
       "name longer than 254 characters"},
      {"two settings files", {"--check", "a.cfg", "b.cfg"}, "", 2, "at most one"},
      {"unknown option", {"--check", "--verbose"}, "", 2, "unknown option --verbose"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", c.settings);
    // Present in every row, so "settings named" can show that the named file is read: it has a
    // list set while plovix.cfg is empty.
    dir.writeFile("my.cfg", "asciilist list.txt\n");
    dir.writeFile("ttick.cfg", kInput);
    // Comes after the files are written and before the snapshot, so that what it makes belongs to
    // the state the run must leave alone.
    if (c.prepare != nullptr) c.prepare(dir);
    auto before = snapshot(dir);
    ProgramRun run = dir.run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name << "\n" << run.out << run.err;
    // Chosen by the status the row expects, not the one that came back. Both branches are strings
    // of `run`, so the reference is bound to one of them without a copy.
    const std::string& report = c.exitStatus == 2 ? run.err : run.out;
    EXPECT_NE(report.find(c.reportHolds), std::string::npos) << c.name << "\n" << report;
    // Holds for the failing rows too: neither x.ctl nor a list may be left behind by a check that
    // ends in 1 or 2.
    EXPECT_EQ(snapshot(dir), before) << c.name;
  }
}

// Whether a run could append to its log, found without writing to it or
// making it: a run goes on without its log, so the result stays a success,
// and the finding names the line of the key.
TEST(CheckRun, TellsWhetherARunCouldAppendToItsLog) {
  // Each row gives both places where the log is reported: its state in the summary and, where
  // lines would be lost, a finding at the key.
  struct Case {
    const char* name;
    // Used for the settings and again in the expected summary line, so the report has to repeat
    // the name just as written, "./" included.
    std::string log;
    std::string state;    // of the "log file" line
    std::string finding;  // empty: none
    void (*prepare)(const ScratchDirectory&) = nullptr;
    // Negative for rows that need no other user; from 0 on the program is run under that user id,
    // which takes root.
    int uid = -1;
  };
  // The common tail of the findings. Since those are compared whole, a change of this wording in
  // the program has to be made here as well.
  const std::string lost = "; a run tells so and its lines are lost";
  // The summary and the findings do not go strictly together: the FIFO has a state of its own but
  // no finding, because the check cannot tell whether its lines would be lost.
  const Case cases[] = {
      {"an existing log", "run.log", "can be appended to", "",
       [](const ScratchDirectory& d) { d.writeFile("run.log", "a line\n"); }},
      {"a new log", "run.log", "can be made and appended to", ""},
      {"a missing folder", "nodir/run.log", "cannot be appended to: No such file or directory",
       "warning: logfile \"nodir/run.log\" cannot be appended to: No such file or directory" +
           lost},
      {"a folder", "logs", "cannot be appended to: Is a directory",
       "warning: logfile \"logs\" cannot be appended to: Is a directory" + lost,
       [](const ScratchDirectory& d) { d.makeDirectory("logs"); }},
      {"the input", "./ttick.cfg", "cannot be appended to: is the same file as ttick.cfg",
       "warning: logfile \"./ttick.cfg\" cannot be appended to: is the same file as ttick.cfg" +
           lost},
      {"an output not made yet", "./list.txt",
       "cannot be appended to: is the same file as list.txt",
       "warning: logfile \"./list.txt\" cannot be appended to: is the same file as list.txt" +
           lost},
      {"a FIFO", "fifo/log", "a FIFO; whether a process reads it can only be found by writing", "",
       [](const ScratchDirectory& d) {
         // mkfifo makes no parent folders, so the directory has to come first.
         d.makeDirectory("fifo");
         // Nothing reads this FIFO. A blocking open for writing would wait for a reader, so a
         // check that opened the log that way would hang here instead of failing.
         ASSERT_EQ(::mkfifo(d.pathOf("fifo/log").c_str(), 0666), 0);
       }},
      {"another user's log this one may not write", "run.log",
       "cannot be appended to: Permission denied",
       "warning: logfile \"run.log\" cannot be appended to: Permission denied" + lost,
       [](const ScratchDirectory& d) {
         d.writeFile("run.log", "root's line\n");
         // Set outright so that the umask has no say: the owner may write, others may read. The
         // row runs as root, which makes root the owner, and the program's user is left without
         // the right to append.
         ASSERT_EQ(::chmod(d.pathOf("run.log").c_str(), 0644), 0);
       },
       65534},
  };
  for (const Case& c : cases) {
    // Passes over this one row without a failure; the rest of the table is still checked when the
    // test does not run as root.
    if (c.uid >= 0 && ::geteuid() != 0) continue;  // needs root to run as another user
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", "asciilist list.txt\nlogfile " + c.log + "\n");
    dir.writeFile("ttick.cfg", kInput);
    if (c.prepare != nullptr) c.prepare(dir);
    // Another user reads the settings and writes the staged files here.
    if (c.uid >= 0) {
      // Opens the directory alone. The log keeps its own mode, and appending to an existing file
      // is decided by that mode, so the denial the row expects remains.
      ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    }
    auto before = snapshot(dir);
    ProgramRun run = dir.run({"--check"}, RunAs{"", c.uid});
    // Stays 0 even where the log cannot be used, as a lost log does not make a run fail.
    EXPECT_EQ(run.exitStatus, 0) << c.name << "\n" << run.out;
    // Matched from line feed to line feed, column blanks included, so the state must be the whole
    // rest of the line and nothing may follow it.
    EXPECT_NE(run.out.find("\n  log file        " + c.log + ": " + c.state + "\n"),
              std::string::npos)
        << c.name << "\n"
        << run.out;
    std::vector<std::string> findings = findingLines(run.out, "plovix.cfg:2");
    // Compares the full list, unlike the tests above: no finding where the row has none, otherwise
    // exactly one with exactly this text.
    EXPECT_EQ(findings, c.finding.empty() ? Names{} : Names{"plovix.cfg:2: " + c.finding})
        << c.name << "\n"
        << run.out;
    // Shows that the question was answered without trying it out: a new log has not been made and
    // an existing one has gained no line.
    EXPECT_EQ(snapshot(dir), before) << c.name;
  }
}

TEST(CheckRun, BundledExampleHasNoFindings) {
  ScratchDirectory dir;
  // PLOVIX_SOURCE_DIR has to be defined by the build as the path of the source tree. The examples
  // are copied, so the run works on the copy and not on the tree.
  dir.copyFilesFrom(std::string(PLOVIX_SOURCE_DIR) + "/examples");
  auto before = snapshot(dir);
  ProgramRun run = dir.run({"--check"});
  EXPECT_EQ(run.exitStatus, 0) << run.out;
  // Fails as soon as the examples bring even a note, so a new finding in the program may call for
  // a change of the examples too.
  EXPECT_NE(run.out.find("\nFindings: none.\n"), std::string::npos) << run.out;
  // Having no findings is not enough: the report must also carry its count of converted areas.
  EXPECT_NE(run.out.find(" converted, "), std::string::npos) << run.out;
  EXPECT_EQ(snapshot(dir), before);
}

}  // namespace
}  // namespace plovix
