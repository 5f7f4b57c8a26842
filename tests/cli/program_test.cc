// Runs the built program in a fresh directory per case and checks what a
// sysop sees afterwards: exit status, every byte of standard error, an empty
// standard output, and the files left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/capture_sink.h"
#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

// Two areas as the file-distribution program writes them, CR LF included.
constexpr std::string_view kTwoAreas =
    "Area  OS2UTIL  E:\\FILES\\OS2UTIL\\  OS/2 utilities and tools\r\n"
    "Area  GAMES    E:\\FILES\\GAMES\\ -x  Games for DOS and OS/2\r\n";

// Takes a path below the e2e folder of the fixtures, such as "no_areas/expected/areas.mec".
std::string golden(const std::string& relative) { return fixtureBytes("e2e/" + relative); }

// Fills up with spaces on the right and never cuts: "GAMES" at width 12 gets seven spaces, while a
// longer text comes back whole and would push the following columns. The width counts bytes, which
// equals columns only where a character is one byte.
std::string padded(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.resize(width, ' ');
  return field;
}

// The area's tag takes 15 columns inside the Desc line and the description follows directly, so
// "OS2UTIL" is followed by eight spaces. The path is given without the closing backslash that the
// input line has. The upload folder is fixed, since no caller here sets another one.
std::string controlBlock(std::string_view number, std::string_view level, std::string_view tag,
                         std::string_view description, std::string_view path) {
  return "FileArea " + std::string(number) + "\r\n      ACS             " + std::string(level) +
         "\r\n      Desc            " + padded(tag, 15) + std::string(description) +
         "\r\n      Download        " + std::string(path) +
         "\r\n      Upload          d:\\max\\file\\uncheck\r\nEnd FileArea\r\n\r\n";
}

// `numberField` is the 4-column number as it must appear, e.g. "  -3".
std::string asciiRow(std::string_view numberField, std::string_view tag,
                     std::string_view description) {
  // The cells add up to the width of the frame: 1 for the border, 4 for the number, 3, 12 for the
  // tag, 3, 54 for the description and 2 at the end make 79 columns. A number field of another
  // width than 4 would break the row.
  return boxText("║") + std::string(numberField) + boxText(" │ ") + padded(tag, 12) +
         boxText(" │ ") + padded(description, 54) + boxText(" ║") + "\r\n";
}

// A row of the MECCA list under the default colours and access level.
std::string meccaRow(std::string_view numberField, std::string_view tag,
                     std::string_view description) {
  // Same cells and widths as the row of the ASCII list, with the colour set again before each
  // piece. The access level stands once, at the very front. The space behind the number comes
  // before the colour code and the rule's own space after it, so the two must not be merged.
  const std::string colour = "[black on gray]";
  return "[GE Disgrace]" + colour + "[cleol]" + boxText("║") + colour + std::string(numberField) +
         " " + colour + boxText("│ ") + colour + padded(tag, 12) + colour + boxText(" │ ") +
         colour + padded(description, 54) + colour + boxText(" ║") + "\r\n";
}

// A list with no rows (header, then footer) with `rows` put between the two.
std::string withRows(const std::string& emptyList, const std::vector<std::string>& rows) {
  // Skips the five header lines by their CR LF; the 2 steps over the pair itself. The list must
  // have at least five line ends: a failed find gives npos, and adding 2 wraps it to 1, which
  // would put the rows into the header.
  size_t afterHeader = 0;
  for (int line = 0; line < 5; ++line) afterHeader = emptyList.find("\r\n", afterHeader) + 2;
  std::string list = emptyList.substr(0, afterHeader);
  for (const std::string& row : rows) list += row;
  return list + emptyList.substr(afterHeader);
}

// What kTwoAreas must turn into with no key that changes levels or paths. The "-x" of the GAMES
// line is an option and appears nowhere in the result. The numbers are written as given, without
// padding, so callers pass "100" and not " 100".
std::string defaultControlFile(std::string_view first, std::string_view second) {
  return controlBlock(first, "Disgrace", "OS2UTIL", "OS/2 utilities and tools",
                      "E:\\FILES\\OS2UTIL") +
         controlBlock(second, "Disgrace", "GAMES", "Games for DOS and OS/2", "E:\\FILES\\GAMES");
}

// Header and footer come from the golden list without areas, so just the two rows are built here.
// Unlike the control file, the list needs the numbers as 4-column fields: " 100", or "  -3" for a
// negative one.
std::string defaultMeccaList(std::string_view first, std::string_view second) {
  return withRows(golden("no_areas/expected/areas.mec"),
                  {meccaRow(first, "OS2UTIL", "OS/2 utilities and tools"),
                   meccaRow(second, "GAMES", "Games for DOS and OS/2")});
}

// The expected names arrive by value and are sorted here, so callers may give them in any order.
// Comparing the whole folder also catches a file too many, such as a temporary one left behind.
void expectEntries(const ScratchDirectory& dir, Names expected, const std::string& label) {
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.entries(), expected) << label;
}

// --- Command lines that end the run before any file is opened ---------------

struct CommandLineCase {
  const char* name;
  Names arguments;
  // Everything standard error must hold behind the banner. The two are joined and compared whole,
  // so a status block appearing in between would fail the case.
  std::string afterBanner;
  int exitStatus;
};

TEST(Program, CommandLinesThatOpenNoFile) {
  // The empty argument counts as a name that was given: the message shows an empty name in both
  // lines, and the run does not fall back to plovix.cfg.
  const CommandLineCase cases[] = {
      {"two arguments", {"plovix.cfg", "plovix.cfg"}, expectedUsage(), 1},
      {"missing settings file",
       {"missing.cfg"},
       "Cannot open config file missing.cfg\r\nplovix: missing.cfg: No such file or directory\r\n",
       1},
      {"empty argument",
       {""},
       "Cannot open config file \r\nplovix: : No such file or directory\r\n",
       1},
      {"directory as settings file",
       {"cfgdir"},
       "Cannot open config file cfgdir\r\nplovix: cfgdir: Is a directory\r\n",
       1},
  };
  for (const CommandLineCase& c : cases) {
    ScratchDirectory dir;
    // Usable settings and input lie ready on purpose. Should a case fall back to the default name,
    // the run would succeed and leave outputs, which the exit status and the list of entries would
    // both show.
    dir.writeFile("plovix.cfg", "ttickcfg ttick.cfg\r\n");
    dir.writeFile("ttick.cfg", kTwoAreas);
    dir.makeDirectory("cfgdir");
    ProgramRun run = dir.run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(run.err, expectedBanner() + c.afterBanner) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    expectEntries(dir, {"cfgdir", "plovix.cfg", "ttick.cfg"}, c.name);
  }
}

// Help and version answer on standard output, where scripts read them, with
// nothing on standard error and no file touched.
TEST(Program, HelpAndVersionGoToStandardOutput) {
  struct Case {
    const char* name;
    Names arguments;
    bool help;
  };
  // The short, long and DOS spellings must lead to the same answer. The help flag decides below
  // whether the version text or the help text is checked.
  const Case cases[] = {
      {"--help", {"--help"}, true},
      {"-h", {"-h"}, true},
      {"-?", {"-?"}, true},
      {"/?", {"/?"}, true},
      {"--version", {"--version"}, false},
      {"-V", {"-V"}, false},
  };
  for (const Case& c : cases) {
    // The folder is empty, with no settings file in it. An answer that tried to read the settings
    // first would end with an error instead of status 0.
    ScratchDirectory dir;
    ProgramRun run = dir.run(c.arguments);
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_EQ(run.err, "") << c.name;
    expectEntries(dir, {}, c.name);
    if (!c.help) {
      EXPECT_EQ(run.out.rfind("plovix " PLOVIX_VERSION "\nLicense MIT (Expat): ", 0), 0u) << c.name;
      // The version rows are done here; the checks below are about the help text.
      continue;
    }
    EXPECT_EQ(run.out.rfind("Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]\n", 0), 0u)
        << c.name;
    // Each key is searched with two spaces before it, the indent of the list, so a key named in
    // the middle of a sentence with a single space before it does not count.
    for (const char* key : {"ttickcfg",    "fileareactl", "meccalist", "asciilist", "ngareas",
                            "defaultpriv", "bordercol",   "textcol",   "nrcol",     "tagcol",
                            "desccol",     "firstnr",     "SKIP",      "Priv",      "ngpath",
                            "ngupload",    "ngdivision",  "charset",   "tagwidth",  "echolist"}) {
      EXPECT_NE(run.out.find(std::string("  ") + key), std::string::npos) << c.name << ": " << key;
    }
    // The keys that name files come from the run's plan, in the column of
    // the others.
    EXPECT_NE(
        run.out.find("  ttickcfg NAME         TTick configuration to read [ttick.cfg]\n"
                     "  fidoconfig NAME       read Husky's htick configuration instead [none]\n"
                     "  echolist NAME         file-echo list whose descriptions fill areas\n"
                     "                        without one; any number of lines [none]\n"
                     "  fileareactl NAME      file area control file to write [netfile.ctl]\n"),
        std::string::npos)
        << c.name;
    // The three lines are searched as one piece, so their order and the column of the descriptions
    // are fixed along with the wording. A key put between them in the help text has to be added
    // here too.
    EXPECT_NE(
        run.out.find("  ngareas NAME          areas.toml for MaximusNG [none: not written]\n"
                     "  numberfile NAME       area numbers kept from run to run "
                     "[none: from firstnr]\n"
                     "  defaultpriv LEVEL     level of areas no Priv line matches [Disgrace]\n"),
        std::string::npos)
        << c.name;
    // The usage line above stays as it was; the option is listed below it.
    EXPECT_NE(run.out.find("\n  --allow-drop        replace the outputs even when the run drops "
                           "more\n                      areas than maxdrop allows (for this run "
                           "only)\n"),
              std::string::npos)
        << c.name;
    EXPECT_NE(run.out.find("man plovix"), std::string::npos) << c.name;
    // Works whether char is signed or not: a byte such as 0xE4 is either negative and fails the
    // lower bound, or 228 and fails the upper one. Carriage returns and tabs are refused as well,
    // since LF is the only control character let through.
    EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(),
                            [](char b) { return b == '\n' || (b >= 0x20 && b < 0x7F); }))
        << c.name << ": plain ASCII";
  }
}

// --- Files that cannot be opened ----------------------------------------------

// Every case starts with out.ctl and out.mec holding a sysop's earlier lists.
constexpr std::string_view kOldControl = "FileArea 7\r\n";
// Differs from the old control file, so two outputs swapped by mistake could not pass for
// unchanged ones.
constexpr std::string_view kOldMecca = "[save]old list[load]\r\n";

struct OpeningCase {
  const char* name;
  std::string settings;
  // These names show how far the opening got. With the MECCA list failing they are the input and
  // the control file; with the input failing there are none.
  Names opened;         // the files in the status block before the failure
  std::string message;  // the error line and the line that says why
  // An absent file and an empty one are different results here: nullopt means no such file may
  // exist, while an empty string would ask for a file without bytes.
  std::map<std::string, std::optional<std::string>> filesAfter;  // nullopt: absent
};

// Builds the rows around one shared block of output settings. A row puts its own line in front of
// the block, where the first line of a repeated key counts: "fileareactl nodir/out.ctl" wins over
// the "fileareactl out.ctl" that follows.
std::vector<OpeningCase> openingCases() {
  const std::string outputs = "fileareactl out.ctl\r\nmeccalist out.mec\r\nasciilist out.txt\r\n";
  const std::string oldControl(kOldControl);
  const std::string oldMecca(kOldMecca);
  const std::optional<std::string> absent;
  // Kept in a variable because the row needs the text twice, as the settings to write and as the
  // content the settings file must still have after the run.
  const std::string meccaOnSettings = "meccalist plovix.cfg\r\n" + outputs;
  // The rows follow the order of opening: input, control file, MECCA list, ASCII list.
  // /proc/self/mem can be opened but not read at its start, so it tests the first read and not the
  // open. new.mec had been opened when the ASCII list failed, yet must not exist afterwards.
  // "./out.ctl" is refused although its spelling differs from "out.ctl", so the clash is about the
  // file and not the text of its name.
  return {
      {"missing input",
       "ttickcfg missing.cfg\r\n" + outputs,
       {},
       "Kann Eingabedatei missing.cfg nicht oeffnen!\r\nplovix: missing.cfg: No such file or "
       "directory",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"directory as input",
       "ttickcfg indir\r\n" + outputs,
       {},
       "Kann Eingabedatei indir nicht oeffnen!\r\nplovix: indir: Is a directory",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"input whose first read fails",
       "ttickcfg /proc/self/mem\r\n" + outputs,
       {},
       "Kann Eingabedatei /proc/self/mem nicht oeffnen!\r\nplovix: /proc/self/mem: Input/output "
       "error",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"control file in a missing directory",
       "fileareactl nodir/out.ctl\r\n" + outputs,
       {"ttick.cfg"},
       "Kann Ausgabedatei nodir/out.ctl nicht oeffnen!\r\nplovix: nodir/out.ctl: No such file or "
       "directory",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"MECCA list in a missing directory",
       "meccalist nodir/out.mec\r\n" + outputs,
       {"ttick.cfg", "out.ctl"},
       "Kann Ausgabedatei nodir/out.mec nicht oeffnen!\r\nplovix: nodir/out.mec: No such file or "
       "directory",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"ASCII list in a missing directory",
       "meccalist new.mec\r\nasciilist nodir/out.txt\r\n" + outputs,
       {"ttick.cfg", "out.ctl", "new.mec"},
       "Kann Ausgabedatei nodir/out.txt nicht oeffnen!\r\nplovix: nodir/out.txt: No such file or "
       "directory",
       {{"out.ctl", oldControl}, {"new.mec", absent}, {"out.mec", oldMecca}, {"out.txt", absent}}},
      {"control file naming the input",
       "fileareactl ttick.cfg\r\n" + outputs,
       {"ttick.cfg"},
       "Kann Ausgabedatei ttick.cfg nicht oeffnen!\r\nplovix: ttick.cfg: is the same file as "
       "ttick.cfg",
       {{"ttick.cfg", std::string(kTwoAreas)}, {"out.ctl", oldControl}, {"out.mec", oldMecca}}},
      {"MECCA list naming the settings file",
       meccaOnSettings,
       {"ttick.cfg", "out.ctl"},
       "Kann Ausgabedatei plovix.cfg nicht oeffnen!\r\nplovix: plovix.cfg: is the same file as "
       "plovix.cfg",
       {{"plovix.cfg", meccaOnSettings}, {"out.ctl", oldControl}, {"out.mec", oldMecca}}},
      {"two outputs naming one file",
       "asciilist ./out.ctl\r\n" + outputs,
       {"ttick.cfg", "out.ctl", "out.mec"},
       "Kann Ausgabedatei ./out.ctl nicht oeffnen!\r\nplovix: ./out.ctl: is the same file as "
       "out.ctl",
       {{"out.ctl", oldControl}, {"out.mec", oldMecca}, {"out.txt", absent}}},
  };
}

// Plants the old lists, runs once and compares each file named by the row. Since out.ctl comes
// before the failing output in several rows, its old content proves that opening an output does
// not yet empty it.
TEST(Program, FileThatCannotBeOpenedEndsTheRunBeforeAnyOutputIsEmptied) {
  for (const OpeningCase& c : openingCases()) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", c.settings);
    dir.writeFile("ttick.cfg", kTwoAreas);
    dir.writeFile("out.ctl", kOldControl);
    dir.writeFile("out.mec", kOldMecca);
    dir.makeDirectory("indir");
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    // The rows leave out the last line end of their message, so it is added here.
    EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock(c.opened) + c.message + "\r\n")
        << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    for (const auto& [file, content] : c.filesAfter) {
      // readFile gives an optional, so one comparison covers both the content and the absence of a
      // file.
      EXPECT_EQ(dir.readFile(file), content) << c.name << ": " << file;
    }
  }
}

// --- Complete runs ------------------------------------------------------------

struct GoldenCase {
  const char* directory;  // below tests/data/e2e: inputs, and expected/ outputs
  // Empty means that the run is started without any argument.
  Names arguments;
  // The status names begin with the input, which the program reads and does not write, while
  // outputs lists the written files alone. Hence four names against three in both rows.
  Names statusNames;
  Names outputs;
};

// Copies a fixture folder, runs the built program in it and compares each output with the file of
// the same name below expected/. Such a change of format has to be made in those golden files as
// well, and the lists built by withRows lean on the no_areas ones.
TEST(Program, GoldenRunsWriteAllThreeOutputsByteForByte) {
  const GoldenCase cases[] = {
      // No argument: plovix.cfg of the current directory is used.
      {"realistic",
       {},
       {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"},
       {"netfile.ctl", "filearea.mec", "arealist.txt"}},
      {"no_areas",
       {"noareas.cfg"},
       {"feeds.cfg", "areas.ctl", "areas.mec", "areas.txt"},
       {"areas.ctl", "areas.mec", "areas.txt"}},
  };
  for (const GoldenCase& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath(std::string("e2e/") + c.directory));
    // Taken before the old outputs are written. The expected folder at the end is these names plus
    // the outputs; taken later, the outputs would be listed twice.
    Names inputs = dir.entries();
    // Outputs of an earlier, longer run: every byte of them must go.
    for (const std::string& output : c.outputs) dir.writeFile(output, std::string(5000, 'x'));
    ProgramRun run = dir.run(c.arguments);
    EXPECT_EQ(run.exitStatus, 0) << c.directory;
    EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock(c.statusNames)) << c.directory;
    EXPECT_EQ(run.out, "") << c.directory;
    for (const std::string& output : c.outputs) {
      // An output that is missing compares unequal too, because the optional holds nothing then.
      EXPECT_EQ(dir.readFile(output), golden(std::string(c.directory) + "/expected/" + output))
          << c.directory << ": " << output;
    }
    inputs.insert(inputs.end(), c.outputs.begin(), c.outputs.end());
    expectEntries(dir, inputs, c.directory);
  }
}

struct RunCase {
  const char* name;
  std::string settings;
  std::string ttick;
  Names statusNames;
  // Files besides plovix.cfg and ttick.cfg, by name. The test turns the keys into the expected
  // folder listing, so a file left out of the map fails the case when the run writes it.
  std::map<std::string, std::string> outputs;  // every file the run leaves
};

// Each row changes little against the default run, so most of the expected files come from the
// same builders. The input is a field of its own because one row needs three areas.
std::vector<RunCase> runCases() {
  // The names used when the settings give none. The last one is the console, which stands in the
  // status block but leaves no file.
  const Names defaults = {"ttick.cfg", "netfile.ctl", "filearea.mec", "CON"};
  const std::string threeAreas =
      "Area FIRST  E:\\FILES\\FIRST\\  First area\r\n"
      "Area MIDDLE E:\\FILES\\MIDDLE\\ Middle area\r\n"
      "Area LAST   E:\\FILES\\LAST\\   Last area\r\n";
  // Numbering starts at 100 without a firstnr line. The number appears as "100" in the control
  // file and as the 4-column " 100" in the list.
  const std::map<std::string, std::string> defaultOutputs = {
      {"netfile.ctl", defaultControlFile("100", "101")},
      {"filearea.mec", defaultMeccaList(" 100", " 101")}};
  // With firstnr -3 the second area gets -2, so counting goes up from a negative start too. The
  // skipped area uses up no number: FIRST is 100 and LAST is 101, not 102. The three spellings of
  // con all mean the console, and the status block repeats each as it was typed.
  return {
      // Without an asciilist key the list goes to the console; with no
      // controlling terminal it is dropped and no file appears.
      {"settings without any key", "; only a comment, no key\r\n", std::string(kTwoAreas), defaults,
       defaultOutputs},
      {"firstnr -3",
       "firstnr -3\r\n",
       std::string(kTwoAreas),
       defaults,
       {{"netfile.ctl", defaultControlFile("-3", "-2")},
        {"filearea.mec", defaultMeccaList("  -3", "  -2")}}},
      {"middle area skipped",
       "SKIP MIDDLE\r\nasciilist list.txt\r\n",
       threeAreas,
       {"ttick.cfg", "netfile.ctl", "filearea.mec", "list.txt"},
       {{"netfile.ctl",
         controlBlock("100", "Disgrace", "FIRST", "First area", "E:\\FILES\\FIRST") +
             controlBlock("101", "Disgrace", "LAST", "Last area", "E:\\FILES\\LAST")},
        {"filearea.mec",
         withRows(golden("no_areas/expected/areas.mec"), {meccaRow(" 100", "FIRST", "First area"),
                                                          meccaRow(" 101", "LAST", "Last area")})},
        {"list.txt", withRows(golden("no_areas/expected/areas.txt"),
                              {asciiRow(" 100", "FIRST", "First area"),
                               asciiRow(" 101", "LAST", "Last area")})}}},
      {"asciilist con",
       "asciilist con\r\n",
       std::string(kTwoAreas),
       {"ttick.cfg", "netfile.ctl", "filearea.mec", "con"},
       defaultOutputs},
      {"asciilist Con",
       "asciilist Con\r\n",
       std::string(kTwoAreas),
       {"ttick.cfg", "netfile.ctl", "filearea.mec", "Con"},
       defaultOutputs},
      {"asciilist CON",
       "asciilist CON\r\n",
       std::string(kTwoAreas),
       {"ttick.cfg", "netfile.ctl", "filearea.mec", "CON"},
       defaultOutputs},
  };
}

TEST(Program, CompleteRunsNumberLeaveOutAndPlaceTheOutputs) {
  for (const RunCase& c : runCases()) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", c.settings);
    dir.writeFile("ttick.cfg", c.ttick);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock(c.statusNames)) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    // Starts with the two files the test wrote itself; the loop adds the outputs while it compares
    // them. For the console rows no list may turn up under the name con in any spelling.
    Names expectedEntries = {"plovix.cfg", "ttick.cfg"};
    for (const auto& [file, content] : c.outputs) {
      EXPECT_EQ(dir.readFile(file), content) << c.name << ": " << file;
      expectedEntries.push_back(file);
    }
    expectEntries(dir, expectedEntries, c.name);
  }
}

// Puts a name that just fills its column next to one that is a single character too long, in two
// lines that follow each other.
TEST(Program, StatusLineHoldsSixtyColumnNamesAndWritesLongerOnesWhole) {
  // 56 letters and the four of ".ctl" make 60; the next name has 57 letters and so makes 61.
  const std::string sixty = std::string(56, 'c') + ".ctl";
  const std::string sixtyOne = std::string(57, 'm') + ".mec";
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", "fileareactl " + sixty + "\r\nmeccalist " + sixtyOne + "\r\n");
  dir.writeFile("ttick.cfg", kTwoAreas);
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.out, "");
  const std::string controlLine = boxText("║ CTL-Ausgabe:   ") + sixty + boxText(" ║") + "\r\n";
  const std::string meccaLine = boxText("║ MECCA-Ausgabe: ") + sixtyOne + boxText(" ║") + "\r\n";
  // Checks the expectation itself before it is used: 17 columns of label, 60 of name and 2 of
  // border make 79, and CR LF adds 2. This holds only if boxText gives one byte for a box
  // character. The longer name moves the border one column to the right, hence 80 below.
  EXPECT_EQ(controlLine.size(), 79u + 2);
  EXPECT_EQ(meccaLine.size(), 80u + 2);
  EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock({"ttick.cfg", sixty, sixtyOne, "CON"}));
  // The comparison above relies on expectedStatusBlock. This one uses the lines spelled out here,
  // so an error shared by that helper and the program would still show.
  EXPECT_NE(run.err.find(controlLine + meccaLine), std::string::npos);
  EXPECT_EQ(dir.readFile(sixty), defaultControlFile("100", "101"));
  EXPECT_EQ(dir.readFile(sixtyOne), defaultMeccaList(" 100", " 101"));
}

// A control file on a device that refuses every write: the run goes on to its
// end, the failure is told with its reason, and no output is replaced: the
// MECCA list keeps its old content, the new ASCII list is not made.
TEST(Program, ControlFileThatCannotBeWrittenIsReportedAndNothingIsReplaced) {
  // /dev/full opens like any file but answers writes with "No space left on device", so the
  // failure arises in the real program without a replaced file system.
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  // The new line must stand in front, because the first fileareactl line is the one that counts.
  // The old settings are read before writeFile replaces them, as arguments are evaluated before
  // the call. The fixture must contain plovix.cfg, since the optional is dereferenced unchecked.
  dir.writeFile("plovix.cfg", "fileareactl /dev/full\r\n" + *dir.readFile("plovix.cfg"));
  dir.writeFile("filearea.mec", kOldMecca);
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            expectedBanner() +
                expectedStatusBlock({"ttick.cfg", "/dev/full", "filearea.mec", "arealist.txt"}) +
                // The second fileareactl line is a finding, told before the failure.
                "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to "
                "see it\r\n"
                "Kann Ausgabedatei /dev/full nicht schreiben!\r\n"
                "plovix: /dev/full: No space left on device\r\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.readFile("filearea.mec"), std::string(kOldMecca));
  // Neither arealist.txt nor the netfile.ctl of the second fileareactl line may appear, and no
  // temporary file may stay behind.
  expectEntries(dir, {"filearea.mec", "plovix.cfg", "ttick.cfg"}, "/dev/full");
}

}  // namespace
}  // namespace plovix
