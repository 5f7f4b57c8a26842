// Area numbers that stay, end to end with the built program: with the key
// numberfile a tag keeps its number in every output when other areas come
// and go, and a number file the run cannot read leaves every output alone.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Numbered = std::vector<std::pair<std::string, std::string>>;  // tag, number

constexpr std::string_view kWithoutNumbers =
    "ttickcfg    ttick.cfg\n"
    "fileareactl netfile.ctl\n"
    "meccalist   filearea.mec\n"
    "asciilist   arealist.txt\n"
    "ngareas     areas.toml\n";
// Differs from kWithoutNumbers by the one key, so a difference between runs with the two settings
// comes from the number file.
const std::string kSettings = std::string(kWithoutNumbers) + "numberfile  numbers.txt\n";

// Gives one area line per tag, in the order of `tags`; a tag may be repeated. The areas share one
// path, as only tags and numbers count here.
std::string input(const std::vector<std::string>& tags) {
  std::string text;
  for (const std::string& tag : tags)
    text += "Area " + tag + " /srv/files/x Files of " + tag + "\n";
  return text;
}

// The (tag, number) pairs of `bytes` in file order, as `pattern` (number
// first, tag second) finds them.
Numbered pairsOf(const std::string& bytes, const std::string& pattern) {
  Numbered found;
  // The iterators refer to this regex and to `bytes`, so both must outlive the loop.
  std::regex re(pattern);
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), re); it != std::sregex_iterator();
       ++it) {
    // The groups are swapped here: the patterns capture the number first, while a pair holds the
    // tag first.
    found.emplace_back((*it)[2].str(), (*it)[1].str());
  }
  return found;
}

// What each output of the run shows: the number beside each tag, in order.
std::vector<std::pair<std::string, Numbered>> outputsOf(const ScratchDirectory& dir) {
  std::string mecca = dir.readFile("filearea.mec").value_or("");
  // The MECCA row is the ASCII row with colour and guard tokens in it.
  mecca = std::regex_replace(mecca, std::regex("\\[[^\\]]*\\]"), "");
  // The control file pattern steps over the one line between FileArea and Desc, and expects CR LF
  // after the number. In areas.toml the number is the name and the tag is the first word of the
  // description. A missing file gives no pairs and so fails the comparison.
  return {
      {"control file", pairsOf(dir.readFile("netfile.ctl").value_or(""),
                               "FileArea (-?[0-9]+)\r\n[^\n]*\n +Desc +([^ ]+)")},
      {"ASCII list",
       pairsOf(dir.readFile("arealist.txt").value_or(""), "\xBA +(-?[0-9]+) \xB3 ([^ ]+)")},
      {"MECCA list", pairsOf(mecca, "\xBA +(-?[0-9]+) \xB3 ([^ ]+)")},
      {"areas.toml", pairsOf(dir.readFile("areas.toml").value_or(""),
                             "name = \"(-?[0-9]+)\"\ndescription = \"([^ ]+)")},
  };
}

TEST(NumberFile, TagsKeepTheirNumbersInEveryOutput) {
  struct Step {
    const char* name;
    std::vector<std::string> tags;  // the input's areas, in order
    Numbered shown;                 // what every output shows, in input order
    std::string numberFile;         // afterwards
  };
  const std::string all = "A 100\nB 101\nC 102\n";
  // The steps build on each other through numbers.txt, so their order matters. B keeps 101 in the
  // file while it is away, which is why D gets 103 and not 101. Tags match whatever their case, so
  // "d" finds 103, and the outputs show the input's spelling while the file keeps its own. The
  // second A needs a second number, 104, which joins the first on A's line.
  const Step steps[] = {
      {"first run: numbered from firstnr",
       {"A", "B", "C"},
       {{"A", "100"}, {"B", "101"}, {"C", "102"}},
       all},
      {"B removed: C keeps its number", {"A", "C"}, {{"A", "100"}, {"C", "102"}}, all},
      {"D added first: the next free number",
       {"D", "A", "C"},
       {{"D", "103"}, {"A", "100"}, {"C", "102"}},
       all + "D 103\n"},
      {"B back: its old number",
       {"D", "A", "B", "C"},
       {{"D", "103"}, {"A", "100"}, {"B", "101"}, {"C", "102"}},
       all + "D 103\n"},
      {"other case, and a tag twice",
       {"d", "a", "B", "C", "A"},
       {{"d", "103"}, {"a", "100"}, {"B", "101"}, {"C", "102"}, {"A", "104"}},
       "A 100 104\nB 101\nC 102\nD 103\n"},
  };
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", kSettings);
  // The folder is made once, outside the loop, so each step finds the number file the step before
  // has left.
  for (const Step& step : steps) {
    dir.writeFile("ttick.cfg", input(step.tags));
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 0) << step.name;
    EXPECT_EQ(run.err, "") << step.name;
    for (const auto& output : outputsOf(dir)) {
      EXPECT_EQ(output.second, step.shown) << step.name << ": " << output.first;
    }
    EXPECT_EQ(dir.readFile("numbers.txt"), step.numberFile) << step.name;
  }
}

TEST(NumberFile, WithoutOrWithAnEmptyFileTheNumbersAreFirstnrOn) {
  // An empty file and one with only a blank line both count as holding no number. From firstnr 7
  // the areas A, B, A get 7, 8 and 9, which the file then records as "A 7 9" and "B 8".
  for (const char* numberFile : {"", "\n"}) {
    ScratchDirectory plain;
    plain.writeFile("plovix.cfg", "firstnr 7\n" + std::string(kWithoutNumbers));
    plain.writeFile("ttick.cfg", input({"A", "B", "A"}));
    ASSERT_EQ(plain.run({"-q"}).exitStatus, 0);
    ScratchDirectory numbered;
    numbered.writeFile("plovix.cfg", "firstnr 7\n" + kSettings);
    numbered.writeFile("ttick.cfg", input({"A", "B", "A"}));
    numbered.writeFile("numbers.txt", numberFile);
    ASSERT_EQ(numbered.run({"-q"}).exitStatus, 0);
    for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"}) {
      EXPECT_EQ(numbered.readFile(name), plain.readFile(name)) << name;
    }
    EXPECT_EQ(plain.readFile("numbers.txt"), std::nullopt);
    EXPECT_EQ(numbered.readFile("numbers.txt"), "A 7 9\nB 8\n");
  }
}

TEST(NumberFile, AMalformedLineRefusesTheRunAndReplacesNothing) {
  struct Case {
    const char* name;
    std::string numberFile;
    std::string reason;  // after "plovix: numbers.txt:"
  };
  const Case cases[] = {
      {"a word for a number", "A 100\nB 1O1\n", "2: \"1O1\" is not a number"},
      {"a tag without a number", "A 100\r\n\nB\n", "3: tag B has no number"},
      {"a tag on two lines, in another case", "A 100\na 101\n",
       "2: tag a is given again; the first is on line 1"},
      {"a number for two tags", "A 100\nB 101 100\n",
       "2: number 100 is given again; the first is on line 1"},
      {"a number too long", "A 1000000000000000000\n",
       "1: \"1000000000000000000\" is not a number"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", kSettings);
    dir.writeFile("ttick.cfg", input({"A", "B"}));
    // A good run comes first, so that there are outputs that the refused run could replace. It
    // also writes a numbers.txt, which the malformed one then overwrites.
    ASSERT_EQ(dir.run({"-q"}).exitStatus, 0) << c.name;
    std::vector<std::optional<std::string>> before;
    for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"}) {
      before.push_back(dir.readFile(name));
    }
    dir.writeFile("numbers.txt", c.numberFile);
    // The input changes as well; with the same areas, outputs written anew could have the same
    // bytes and the comparison would show nothing.
    dir.writeFile("ttick.cfg", input({"C"}));
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.err, "Kann Ausgabedatei numbers.txt nicht oeffnen!\r\nplovix: numbers.txt:" +
                           c.reason + "\r\n")
        << c.name;
    size_t i = 0;
    for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"}) {
      // `before` was filled in this same order of names, and i walks along with it.
      EXPECT_EQ(dir.readFile(name), before[i++]) << c.name << ": " << name;
    }
    EXPECT_EQ(dir.readFile("numbers.txt"), c.numberFile) << c.name;
    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 1) << c.name;
    // --check reports the bad line on standard output. Taking one character of the reason works
    // only while the line numbers in the cases have a single digit.
    EXPECT_NE(check.out.find("numbers.txt: cannot be used: line " + c.reason.substr(0, 1)),
              std::string::npos)
        << c.name << check.out;
  }
}

// The line before the reason speaks the settings' language, as it does for
// every other output.
TEST(NumberFile, AMalformedLineIsToldInTheSettingsLanguage) {
  // German is the default when no language is given. Only the first line follows the setting; the
  // reason after it is the same English text in both cases.
  const std::pair<const char*, const char*> cases[] = {
      {"", "Kann Ausgabedatei numbers.txt nicht oeffnen!"},
      {"language en\n", "Cannot open output file numbers.txt"},
  };
  for (const auto& [language, line] : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", kSettings + language);
    dir.writeFile("ttick.cfg", input({"A"}));
    dir.writeFile("numbers.txt", "A 1O0\n");
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 1) << language;
    EXPECT_EQ(run.err, std::string(line) + "\r\nplovix: numbers.txt:1: \"1O0\" is not a number\r\n")
        << language;
  }
}

// The numbers of the control file's blocks, in input order.
std::vector<std::string> controlNumbers(const ScratchDirectory& dir) {
  std::vector<std::string> numbers;
  for (const auto& [unused, number] :
       pairsOf(dir.readFile("netfile.ctl").value_or(""), "FileArea (-?[0-9]+)\r\n()")) {
    numbers.push_back(number);
  }
  return numbers;
}

// Tags and numbers the number file once read back otherwise than it wrote
// them, through three runs each with the Husky input, whose tags hold any
// byte but the blank and the tab: every run gives each area the number the
// first gave it; or the first run fails, names the line the sysop must fix,
// replaces nothing, and once that line is fixed the next two runs agree.
TEST(NumberFile, ThreeRunsGiveTheSameNumbersOrRefuseOnceWithTheLineToFix) {
  struct Case {
    const char* name;
    std::string areas;                 // the FileArea lines, from line 2 of husky.fido
    std::optional<std::string> first;  // the number file before the first run
    std::string refusal;               // the first run's standard error; empty: it succeeds
    std::string checkTold;             // what --check tells of the refusal beforehand
    std::string fixed;                 // the number file as the sysop fixes it
    std::vector<std::string> numbers;  // of the areas, in input order, in every run that succeeds
    std::string written;               // the number file after each run that succeeds
  };
  const std::string kOpenError = "Kann Ausgabedatei numbers.txt nicht oeffnen!\r\n";
  const Case cases[] = {
      {"a vertical tab in a tag",
       "FileArea ECHO\v7 /a\nFileArea ECHO /b\n",
       std::nullopt,
       "",
       "",
       "",
       {"100", "101"},
       "ECHO%0B7 100\nECHO 101\n"},
      {"an empty tag",
       "FileArea \"\" /a\nFileArea A /b\n",
       std::nullopt,
       "",
       "",
       "",
       {"100", "101"},
       "% 100\nA 101\n"},
      {"a percent sign and a control byte",
       "FileArea 100%OK /a\nFileArea E\x01"
       "F /b\n",
       std::nullopt,
       "",
       "",
       "",
       {"100", "101"},
       "100%25OK 100\nE%01F 101\n"},
      {"a byte 0xFF", "FileArea X\xffY /a\n", std::nullopt, "", "", "", {"100"}, "X\xffY 100\n"},
      {"2^31 in the file",
       "FileArea A /a\nFileArea B /b\n",
       "A 2147483648\n",
       "",
       "",
       "",
       {"2147483648", "2147483649"},
       "A 2147483648\nB 2147483649\n"},
      {"18 digits in the file",
       "FileArea A /a\n",
       "A 999999999999999999\n",
       "",
       "",
       "",
       {"999999999999999999"},
       "A 999999999999999999\n"},
      {"18 digits, then a tag new to the file",
       "FileArea A /a\nFileArea B /b\n",
       "A 999999999999999999\n",
       "plovix: husky.fido:3: area B would get number 1000000000000000000, more than the 18 "
       "digits a number of the number file has; nothing replaced\r\n",
       "husky.fido:3: error: area B would get number 1000000000000000000, more than the 18 "
       "digits a number of the number file has; a run stops here\n",
       "A 500\n",
       {"500", "501"},
       "A 500\nB 501\n"},
      {"19 digits in the file",
       "FileArea A /a\n",
       "A 1000000000000000000\n",
       kOpenError + "plovix: numbers.txt:1: \"1000000000000000000\" is not a number\r\n",
       "numbers.txt: cannot be used: line 1: \"1000000000000000000\" is not a number\n",
       "A 100\n",
       {"100"},
       "A 100\n"},
      {"a last line cut short",
       "FileArea A /a\nFileArea FIDONEWS /b\n",
       "A 100\nFIDONEWS 10",
       kOpenError +
           "plovix: numbers.txt:2: the line has no line end; the file may have been cut short\r\n",
       "numbers.txt: cannot be used: line 2: the line has no line end; the file may have been "
       "cut short\n",
       "A 100\nFIDONEWS 103\n",
       {"100", "103"},
       "A 100\nFIDONEWS 103\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg",
                  "fidoconfig  husky.fido\nfileareactl netfile.ctl\nmeccalist   filearea.mec\n"
                  "asciilist   arealist.txt\nnumberfile  numbers.txt\n");
    dir.writeFile("husky.fido", "Address 2:5020/1\n" + c.areas);
    if (c.first) dir.writeFile("numbers.txt", *c.first);
    for (int run = 1; run <= 3; ++run) {
      std::string step = std::string(c.name) + ", run " + std::to_string(run);
      ProgramRun result = c.refusal.empty() || run > 1 ? dir.run({"-q"}) : ProgramRun();
      if (run == 1 && !c.refusal.empty()) {
        ProgramRun check = dir.run({"--check"});
        EXPECT_EQ(check.exitStatus, 1) << step;
        EXPECT_NE(check.out.find(c.checkTold), std::string::npos) << step << check.out;
        result = dir.run({"-q"});
        EXPECT_EQ(result.exitStatus, 1) << step;
        EXPECT_EQ(result.err, c.refusal) << step;
        EXPECT_EQ(dir.readFile("numbers.txt"), c.first) << step;
        EXPECT_EQ(dir.readFile("netfile.ctl"), std::nullopt) << step;
        dir.writeFile("numbers.txt", c.fixed);
        continue;
      }
      EXPECT_EQ(result.exitStatus, 0) << step;
      EXPECT_EQ(result.err, "") << step;
      EXPECT_EQ(controlNumbers(dir), c.numbers) << step;
      EXPECT_EQ(dir.readFile("numbers.txt"), c.written) << step;
    }
  }
}

TEST(NumberFile, CheckTellsNewNumbersAndNumbersLeftFree) {
  struct Case {
    const char* name;
    std::string numberFile;
    std::vector<std::string> tags;
    std::string told;  // the Numbers section
  };
  // In the first case 101 still belongs to the absent B, so D is told 103 and 101 is reported as
  // left free. In the third, one A uses up 100 and leaves its second number, 104. An empty file
  // has no numbers to compare with, so only the count of areas is told.
  const Case cases[] = {
      {"a new tag, a gone tag",
       "A 100\nB 101\nC 102\n",
       {"D", "A", "C"},
       "Numbers:\n  new number 103: D\n  left free: number 101 of B\n"},
      {"nothing new, nothing free",
       "A 100\n",
       {"A"},
       "Numbers:\n  every area keeps its number; none free\n"},
      {"a tag given fewer times than it has numbers",
       "A 100 104\n",
       {"A"},
       "Numbers:\n  left free: number 104 of A\n"},
      {"no number yet",
       "",
       {"A", "B"},
       "Numbers:\n  the number file holds no number yet: 2 areas numbered from firstnr on, "
       "as without it\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", kSettings);
    dir.writeFile("ttick.cfg", input(c.tags));
    dir.writeFile("numbers.txt", c.numberFile);
    ProgramRun run = dir.run({"--check"});
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.out;
    // The blank lines before and after pin down the whole section: an extra line inside it would
    // break the match.
    EXPECT_NE(run.out.find("\n\n" + c.told + "\n"), std::string::npos) << c.name << run.out;
    // --check only tells what a run would do, so the new numbers must not be stored.
    EXPECT_EQ(dir.readFile("numbers.txt"), c.numberFile) << c.name;
  }
}

}  // namespace
}  // namespace plovix
