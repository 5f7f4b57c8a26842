// The run's log, end to end with the built program: one UTF-8 line per run
// with what it did, also when quiet and after a failure, and a log that
// cannot be written changes nothing but one line on standard error.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "run/log_line.h"
#include "run/run_log.h"
#include "support/program_run.h"

namespace plovix {
namespace {

// Every program run in these tests starts from these settings and appends its own logfile line.
// The value none turns the Mecca output off, which the log reports as "none off".
constexpr std::string_view kSettings =
    "ttickcfg    ttick.cfg\n"
    "fileareactl netfile.ctl\n"
    "meccalist   none\n"
    "asciilist   arealist.txt\n"
    "numberfile  numbers\n";

// The log with each line's time and process id as "STAMP plovix[PID]";
// "BAD" when a line does not start with a well-formed pair.
std::string stamped(const std::string& log) {
  // The match takes in the colon and blank after the process id, so the replacement text has to
  // put them back. The zone must be a numeric offset such as +02:00; a time ending in Z counts as
  // malformed.
  static const std::regex kStamp(
      "^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2} "
      "plovix\\[[0-9]+\\]: ");
  std::string result;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    // A log cut off in its last line returns here with a marker that no expected text holds, so
    // the comparison fails.
    if (end == std::string::npos) return result + "BAD (no LF)";
    std::string line = log.substr(start, end - start);
    std::string replaced = std::regex_replace(
        line, kStamp, "STAMP plovix[PID]: ", std::regex_constants::format_first_only);
    // An unchanged line means the pattern did not match: "an earlier line" comes out as "BAD an
    // earlier line".
    result += (replaced == line ? "BAD " + line : replaced) + "\n";
    start = end + 1;
  }
  return result;
}

TEST(RunLog, OneLinePerRunWithAndWithoutQuiet) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string input;
    std::string numbers;  // the number file before the run
    int exitStatus;
    std::string log;  // its lines, stamped
  };
  const std::string done = "STAMP plovix[PID]: plovix.cfg: done; ";
  // The second case starts with A 100 and B 101 on file: B keeps 101 and the new tag gets 102, not
  // the 100 that A leaves free. Its tag is byte 81 in the input and UTF-8 in the log; the literal
  // is split there because the C would otherwise be read as part of the hex escape. In the third
  // case "1O0" holds a letter O, so the number file is refused and the outputs are kept.
  const Case cases[] = {
      {"first run, quiet",
       {"-q"},
       "Area A /f A\nArea B /f B\n",
       "",
       0,
       done + "2 areas; new: A 100, B 101; netfile.ctl replaced, none off, arealist.txt "
              "replaced, numbers replaced; 0 findings\n"},
      {"a tag gone, one new, not quiet",
       {},
       "Area \x81"
       "C /f C\nArea B /f B\n",
       "A 100\nB 101\n",
       0,
       done + "2 areas; new: \xC3\xBC"
              "C 102; gone: A 100; netfile.ctl replaced, none off, "
              "arealist.txt replaced, numbers replaced; 0 findings\n"},
      {"a failure and its reason",
       {"-q"},
       "Area A /f A\n",
       "A 1O0\n",
       1,
       "STAMP plovix[PID]: plovix.cfg: failed; netfile.ctl kept, none off, arealist.txt kept, "
       "numbers kept; 0 findings\n"
       "STAMP plovix[PID]: Kann Ausgabedatei numbers nicht oeffnen!\n"
       "STAMP plovix[PID]: numbers:1: \"1O0\" is not a number\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", std::string(kSettings) + "logfile run.log\n");
    dir.writeFile("ttick.cfg", c.input);
    dir.writeFile("numbers", c.numbers);
    // This line must survive in front of the new ones, which shows that the log is appended to. It
    // has no stamp, hence the BAD in the expected text.
    dir.writeFile("run.log", "an earlier line\n");
    ProgramRun run = dir.run(c.arguments);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name << run.err;
    EXPECT_EQ(stamped(dir.readFile("run.log").value_or("")), "BAD an earlier line\n" + c.log)
        << c.name;
  }
}

// A run's lines start on a line of their own: a line a full disk cut short
// gets its line end first, so nothing is glued to it, and none of its
// bytes is taken back.
TEST(RunLog, ALogEndingInsideALineGetsItsLineEndFirst) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no log yet
    std::string after;                  // what stands before the run's line
  };
  const Case cases[] = {
      {"no log yet", std::nullopt, ""},
      {"an empty log", "", ""},
      {"a log of whole lines", "an earlier line\n", "BAD an earlier line\n"},
      {"a log that ends in a cut line", "2026-12-17T03:00:01+01:00 plovix[7]: plovix.cfg: do",
       "STAMP plovix[PID]: plovix.cfg: do\n"},
      {"a log that ends in a CR", "a line of another program\r",
       "BAD a line of another program\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", std::string(kSettings) + "logfile run.log\n");
    dir.writeFile("ttick.cfg", "Area A /f A\n");
    if (c.before) dir.writeFile("run.log", *c.before);
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    EXPECT_EQ(stamped(dir.readFile("run.log").value_or("")),
              c.after +
                  "STAMP plovix[PID]: plovix.cfg: done; 1 area; new: A 100; netfile.ctl replaced, "
                  "none off, arealist.txt replaced, numbers replaced; 0 findings\n")
        << c.name;
  }
}

// A second run on the same input leaves every file as it was, and says so.
TEST(RunLog, ASecondRunTellsTheUnchangedOutputs) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", std::string(kSettings) + "logfile run.log\n");
  dir.writeFile("ttick.cfg", "Area A /f A\n");
  // The first run creates the outputs and gives A its number, so the second has nothing new to
  // name and nothing to replace.
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  ASSERT_EQ(dir.run({"-q"}).exitStatus, 0);
  std::string log = stamped(dir.readFile("run.log").value_or(""));
  // The log also holds the first run's line, so this searches for the second one instead of
  // comparing the whole text.
  EXPECT_NE(
      log.find("STAMP plovix[PID]: plovix.cfg: done; 1 area; netfile.ctl unchanged, none off, "
               "arealist.txt unchanged, numbers unchanged; 0 findings\n"),
      std::string::npos)
      << log;
}

TEST(RunLog, ALogThatCannotBeWrittenIsToldAndChangesNothingElse) {
  struct Case {
    const char* name;
    std::string log;
    std::string input;
    int exitStatus;
    std::string err;
  };
  const std::string told =
      "plovix: nofolder/run.log: log not written: No such file or directory\r\n";
  // The exit status is that of the run itself, whatever happens to the log. When the run fails
  // too, its own error comes first and the log's line last. "./netfile.ctl" is refused although
  // the settings spell the name without "./".
  const Case cases[] = {
      {"a run that succeeds", "nofolder/run.log", "Area A /f A\n", 0, told},
      {"a run that fails", "nofolder/run.log", "", 1,
       "Kann Eingabedatei ttick.cfg nicht oeffnen!\r\nplovix: ttick.cfg: No such file or "
       "directory\r\n" +
           told},
      {"an output of the run", "./netfile.ctl", "Area A /f A\n", 0,
       "plovix: ./netfile.ctl: log not written: is the same file as netfile.ctl\r\n"},
      {"the input", "ttick.cfg", "Area A /f A\n", 0,
       "plovix: ttick.cfg: log not written: is the same file as ttick.cfg\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", std::string(kSettings) + "logfile " + c.log + "\n");
    // An empty input stands for a missing ttick.cfg, which is what makes the second case fail.
    if (!c.input.empty()) dir.writeFile("ttick.cfg", c.input);
    // With -q the banner and status block stay out of standard error, so the whole of it can be
    // compared.
    ProgramRun run = dir.run({"-q"});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    if (!c.input.empty()) {
      EXPECT_EQ(dir.readFile("ttick.cfg"), c.input) << c.name;
      // Each stamped log line contains "plovix[", so finding none shows that no log text went into
      // the control file.
      EXPECT_EQ(dir.readFile("netfile.ctl").value_or("").find("plovix["), std::string::npos)
          << c.name;
    }
  }
}

// The lines of `text` that are longer than the log's limit or lack their
// line end, for a message; empty when there are none.
std::string linesPastTheLimit(const std::string& text) {
  std::string wrong;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return wrong + "a last line without LF\n";
    if (end + 1 - start > kLogLineLimit) wrong += std::to_string(end + 1 - start) + " bytes\n";
    start = end + 1;
  }
  return wrong;
}

// Each line holds at most 4 KiB, its line end included: the names and the
// outputs in full or cut, the first tags in full and the rest counted, so
// that millions of tags or a huge one never make a line of megabytes.
TEST(RunLog, ALineHoldsAtMostFourKibibytes) {
  struct Case {
    const char* name;
    std::string numberFile;         // read into the book
    std::vector<std::string> tags;  // numbered by the run: new where the file lacks them
    std::string settingsName;
    std::string outputName;
    std::vector<std::string> told;
    std::vector<std::string> parts;  // each in the text, in order
  };
  std::string manyTags;
  for (int i = 0; i < 20000; ++i)
    manyTags += "TAG" + std::to_string(i) + " " + std::to_string(i + 1000) + "\n";
  std::string manyNumbers = "MANY";
  for (int i = 1; i <= 300000; ++i) manyNumbers += " " + std::to_string(i);
  std::vector<std::string> newTags;
  for (int i = 0; i < 20000; ++i) newTags.push_back("NEW" + std::to_string(i));
  const std::string tail = " replaced; 0 findings\n";
  const Case cases[] = {
      {"20,000 tags gone",
       manyTags,
       {},
       "plovix.cfg",
       "numbers",
       {},
       {"plovix.cfg: done; 0 areas; gone: TAG0 1000, TAG1 1001, ", ",", " more; numbers" + tail}},
      {"a tag of a megabyte, quoted short",
       std::string(1 << 20, 'T') + " 7\n",
       {},
       "plovix.cfg",
       "numbers",
       {},
       {"; gone: " + std::string(57, 'T') + "... 7; numbers" + tail}},
      {"one tag with 300,000 numbers, counted",
       manyNumbers + "\n",
       {},
       "plovix.cfg",
       "numbers",
       {},
       {"; gone: 1 tag; numbers" + tail}},
      {"many new and many gone: both shown, both counted",
       manyTags,
       newTags,
       "plovix.cfg",
       "numbers",
       {},
       {"; new: NEW0 21000, NEW1 21001, ", " more; gone: TAG0 1000, ", " more; numbers" + tail}},
      {"names far longer than the line, cut",
       "",
       {},
       std::string(10000, 's'),
       std::string(254, '\x81'),
       {},
       {std::string(252, 's') + "...: done; 0 areas; " + "\xC3\xBC\xC3\xBC", "..." + tail}},
      {"a told line past the limit, cut",
       "",
       {},
       "plovix.cfg",
       "numbers",
       {std::string(10000, 'r')},
       {"numbers" + tail, "]: " + std::string(100, 'r'), "r...\n"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AreaNumbers> book;
    ASSERT_TRUE(AreaNumbers::parse(c.numberFile, &book).ok()) << c.name;
    for (const std::string& tag : c.tags) book->numberFor(tag, 100);
    RunLogEntry entry;
    entry.settingsName = c.settingsName;
    entry.converted = true;
    entry.numbers = book.get();
    entry.outputs.push_back(LoggedOutput{c.outputName, "replaced"});
    entry.told = c.told;
    std::string text = runLogText(entry, "2026-12-17T03:00:01+01:00 plovix[4242]: ");
    EXPECT_EQ(linesPastTheLimit(text), "") << c.name;
    size_t at = 0;
    for (const std::string& part : c.parts) {
      size_t found = text.find(part, at);
      EXPECT_NE(found, std::string::npos) << c.name << ": " << part.substr(0, 80) << "\n"
                                          << text.substr(0, 300);
      if (found != std::string::npos) at = found + part.size();
    }
  }
}

// A number file of thousands of gone tags, and as many new ones: the line
// lists the first of each in full and counts the rest, so that it never
// grows with the number file.
TEST(RunLog, TheTagsOfALargeNumberFileAreCountedPastTheFirst) {
  std::string file;
  for (int i = 0; i < 3000; ++i)
    file += "GONE" + std::to_string(i) + " " + std::to_string(i) + "\n";
  std::unique_ptr<AreaNumbers> book;
  ASSERT_TRUE(AreaNumbers::parse(file, &book).ok());
  for (int i = 0; i < 2000; ++i) book->numberFor("NEW" + std::to_string(i), 1);
  RunLogEntry entry;
  entry.settingsName = "plovix.cfg";
  entry.converted = true;
  entry.areas = 2000;
  entry.numbers = book.get();
  entry.outputs.push_back(LoggedOutput{"numbers", "replaced"});
  std::string line = runLogText(entry, "");
  EXPECT_LT(line.size(), 4096u + 200u);
  std::smatch parts;
  ASSERT_TRUE(
      std::regex_match(line, parts,
                       std::regex("plovix\\.cfg: done; 2000 areas; new: (NEW[0-9]+ [0-9]+(, )?)+ "
                                  "and ([0-9,]+) more; gone: (GONE[0-9]+ [0-9]+(, )?)+ and "
                                  "([0-9,]+) more; numbers replaced; 0 findings\n")))
      << line;
  // Each list's shown and counted tags add up to all of them.
  auto count = [&line](const std::string& word) {
    size_t listed = 0;
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1)) {
      ++listed;
    }
    return listed;
  };
  auto number = [](const std::string& grouped) {
    return std::stoul(std::regex_replace(grouped, std::regex(","), ""));
  };
  EXPECT_EQ(count("NEW") + number(parts[3].str()), 2000u) << line;
  EXPECT_EQ(count("GONE") + number(parts[6].str()), 3000u) << line;
}

TEST(RunLog, TextFromTheFilesBecomesUtf8OnOneLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string logged;
  };
  // Bytes that already form UTF-8 are not converted a second time. Tab, CR, LF and DEL each become
  // one question mark, so CR LF gives two and a tag or name cannot break a log line in two.
  const Case cases[] = {
      {"plain ASCII", "PDFBOOKS", "PDFBOOKS"},
      {"code page 437",
       "\x81"
       "ber \xCD",
       "\xC3\xBC"
       "ber \xE2\x95\x90"},
      {"UTF-8 kept",
       "\xC3\xBC"
       "ber",
       "\xC3\xBC"
       "ber"},
      {"control bytes and line ends", "a\tb\r\nc\x7F", "a?b??c?"},
  };
  for (const Case& c : cases) EXPECT_EQ(logText(c.text), c.logged) << c.name;
}

}  // namespace
}  // namespace plovix
