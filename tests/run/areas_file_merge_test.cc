// Runs the program with the revival's areas file already there: the run
// merges its division into the sysop's file, refuses a file it cannot split
// safely, replaces nothing when the file changed under it, and leaves out
// areas the revival would refuse the whole file for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/in_process_run.h"
#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

const Names kOpened = {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"};

// The fixture's NODEDIFF level ends in blanks, so every full run points to --check.
const std::string kFindingLine =
    "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to see it\r\n";

std::string fixture(const std::string& name) { return fixtureBytes("ng/" + name); }

// The revival's stock file with this run's division and areas after it.
std::string stockMerged() { return fixture("stock/areas.toml") + fixture("expected/areas.toml"); }

// Runs the program in `dir` with its settings and the stock areas file.
ProgramRun runOnStock(const ScratchDirectory& dir, const std::string& settingsFront = "") {
  dir.copyFilesFrom(testDataPath("ng"));
  dir.writeFile("areas.toml", fixture("stock/areas.toml"));
  if (!settingsFront.empty()) dir.writeFile("plovix.cfg", settingsFront + fixture("plovix.cfg"));
  return dir.run({});
}

TEST(AreasFileMerge, KeepsTheStockAreasAndGivesTheSameBytesTwice) {
  ScratchDirectory dir;
  ProgramRun first = runOnStock(dir);
  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(first.err, expectedBanner() + expectedStatusBlock(kOpened, true) + kFindingLine);
  EXPECT_EQ(dir.readFile("areas.toml"), stockMerged());
  ProgramRun second = dir.run({});
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  EXPECT_EQ(dir.readFile("areas.toml"), stockMerged());
}

TEST(AreasFileMerge, DivisionKeyAndDescriptionFromTheSettings) {
  ScratchDirectory dir;
  ProgramRun run = runOnStock(dir, "ngdivision Hub_2  Files | from Hub 2  \n");
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::string expected = fixture("expected/areas.toml");
  expected.replace(0, expected.find("\n[[area]]"),
                   "\n[[division]]\nname = \"Hub_2\"\nkey = \"Hub_2\"\n"
                   "description = \"Files || from Hub 2\"\nacs = \"\"\ndisplay_file = \"\"\n"
                   "level = 0\n");
  for (size_t at = 0; (at = expected.find("division = \"tick\"", at)) != std::string::npos;) {
    expected.replace(at, 17, "division = \"Hub_2\"");
  }
  EXPECT_EQ(dir.readFile("areas.toml"), fixture("stock/areas.toml") + expected);
}

TEST(AreasFileMerge, WrongDivisionKeyStopsTheRunBeforeAnyOutput) {
  const char* const keys[] = {"ninechars", "1tick", "ti.ck", "tick\xE4"};
  for (const char* key : keys) {
    ScratchDirectory dir;
    ProgramRun run = runOnStock(dir, std::string("; the division\nngdivision ") + key + "\n");
    EXPECT_EQ(run.exitStatus, 1) << key;
    EXPECT_EQ(run.err.substr(0, expectedBanner().size()), expectedBanner()) << key;
    std::string told = run.err.substr(expectedBanner().size());
    EXPECT_EQ(told.rfind("plovix: plovix.cfg:2: ngdivision: key \"", 0), 0u) << told;
    EXPECT_EQ(dir.readFile("netfile.ctl"), std::nullopt) << key;
    EXPECT_EQ(dir.readFile("areas.toml"), fixture("stock/areas.toml")) << key;

    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 1) << key;
    EXPECT_NE(check.out.find("\nplovix.cfg:2: error: ngdivision: key \""), std::string::npos)
        << check.out;
  }
}

// An old file the run cannot split safely stops it as an output that cannot
// be opened: nothing converted, every file as it was.
TEST(AreasFileMerge, RefusesAFileItCannotSplit) {
  const std::string stock = fixture("stock/areas.toml");
  struct Case {
    const char* name;
    std::string old;
    std::string reason;  // "plovix: ..." line
  };
  const Case cases[] = {
      {"single-quoted division", "[[area]]\nname = \"9\"\ndivision = 'tick'\n",
       "plovix: areas.toml:3: the division of an [[area]] table is not a string in double quotes; "
       "Plovix cannot tell whose area it is"},
      {"multi-line string", stock + "[[area]]\ndescription = \"\"\"\nline\n\"\"\"\n",
       "plovix: areas.toml:50: a multi-line string (\"\"\" or ''') spans lines; Plovix merges only "
       "files of one value a line"},
      {"a table [area] beside the [[area]] tables", stock + "[area]\nname = \"mine\"\n",
       "plovix: areas.toml:49: a table [area] cannot stand beside [[area]] tables in one TOML "
       "file, and the areas are [[area]] tables"},
      {"a line of 4,096 bytes",
       stock + "[[area]]\ndescription = \"" + std::string(4080, 'x') + "\"\ndivision = \"\"\n",
       "plovix: areas.toml:50: a line of 4,095 bytes or more; the revival reads at most 4,094 "
       "bytes of a line and takes the rest for a line of its own"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng"));
    dir.writeFile("areas.toml", c.old);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.err, expectedBanner() +
                           expectedStatusBlock(Names(kOpened.begin(), kOpened.end() - 1), true) +
                           "Kann Ausgabedatei areas.toml nicht oeffnen!\r\n" + c.reason + "\r\n")
        << c.name;
    EXPECT_EQ(dir.readFile("areas.toml"), c.old) << c.name;
    // A file that did not exist before the run does not exist after it.
    EXPECT_EQ(dir.readFile("arealist.txt"), std::nullopt) << c.name;

    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 1) << c.name;
    EXPECT_NE(check.out.find("areas.toml: cannot be merged: line "), std::string::npos)
        << check.out;
    // "plovix: areas.toml:LINE: REASON" in the run, labelled an error here.
    std::string reason = c.reason.substr(8);
    reason.insert(reason.find(": ") + 2, "error: ");
    EXPECT_NE(check.out.find(reason), std::string::npos) << check.out;
  }
}

TEST(AreasFileMerge, RefusesAFileLargerThanOneGibibyte) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  dir.writeFile("areas.toml", "");
  // A sparse file: no disk room needed, and the run must not read it.
  ASSERT_EQ(::truncate(dir.pathOf("areas.toml").c_str(), (1LL << 30) + 1), 0);
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("Kann Ausgabedatei areas.toml nicht oeffnen!\r\n"
                         "plovix: areas.toml: larger than 1 GiB\r\n"),
            std::string::npos)
      << run.err;
}

TEST(AreasFileMerge, LeavesOutAreasTheRevivalWouldRefuse) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  // Download paths of 90, 100 and 91 bytes once a "/" is added; the file
  // list adds 9.
  auto path = [](size_t length) { return "/" + std::string(length - 2, 'p') + "\\"; };
  dir.writeFile("ttick.cfg", "Area FITS " + path(90) +
                                 " Fits\r\n"
                                 "Area DEEP " +
                                 path(100) +
                                 " Too deep\r\n"
                                 "Area LIST " +
                                 path(91) + " List too deep\r\n");
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_NE(run.err.find(expectedStatusBlock(kOpened, true) + kFindingLine +
                         "plovix: areas.toml: area DEEP left out: download path has 100 bytes or "
                         "more\r\n"
                         "plovix: areas.toml: area LIST left out: filelist path has 100 bytes or "
                         "more\r\n"),
            std::string::npos)
      << run.err;
  std::string toml = dir.readFile("areas.toml").value_or("");
  EXPECT_NE(toml.find("name = \"100\""), std::string::npos);
  EXPECT_EQ(toml.find("name = \"101\""), std::string::npos);
  EXPECT_EQ(toml.find("name = \"102\""), std::string::npos);
  // The other outputs keep every area.
  EXPECT_NE(dir.readFile("netfile.ctl").value_or("").find("FileArea 102\r\n"), std::string::npos);

  ProgramRun check = dir.run({"--check"});
  EXPECT_NE(
      check.out.find("ttick.cfg:2: warning: area \"DEEP\" is left out of the areas file: download "
                     "path has 100 bytes or more"),
      std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find(
                "areas.toml: can be written; replaces 1 area of division \"tick\" with "
                "1, keeps 0 other areas and 1 division; unchanged: a run leaves it as it is\n"),
            std::string::npos)
      << check.out;
}

// Of many areas left out the first 100 are told one by one and the rest
// counted in one line, so that a run leaving out every area keeps no record
// of each.
TEST(AreasFileMerge, TellsTheFirstHundredAreasLeftOutThenTheirCount) {
  const std::string deep = " /" + std::string(98, 'p') + "\\ Too deep\r\n";
  for (size_t leftOut : {100, 101, 103}) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng"));
    std::string input = "Area FITS /srv/fits/ Fits\r\n";
    for (size_t i = 1; i <= leftOut; ++i) input += "Area D" + std::to_string(i) + deep;
    dir.writeFile("ttick.cfg", input);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << leftOut;
    const std::string told =
        "plovix: areas.toml: area D100 left out: download path has 100 "
        "bytes or more\r\n";
    size_t at = run.err.find(told);
    ASSERT_NE(at, std::string::npos) << leftOut << "\n" << run.err;
    std::string after = run.err.substr(at + told.size());
    if (leftOut == 100) {
      EXPECT_EQ(after.find("left out"), std::string::npos) << after;
    } else {
      std::string more = leftOut == 101 ? "1 more area" : "3 more areas";
      EXPECT_EQ(after.substr(0, after.find('\n') + 1),
                "plovix: areas.toml: " + more + " left out\r\n")
          << leftOut;
    }
    EXPECT_EQ(run.err.find("area D101 left out"), std::string::npos) << leftOut;
  }
}

TEST(AreasFileMerge, CheckTellsWhatARunWouldDo) {
  const std::string stock = fixture("stock/areas.toml");
  const std::string tick = "\n[[division]]\nkey = \"tick\"\n";
  struct Case {
    const char* name;
    std::string old;  // "none": no file
    std::string state;
    std::string finding;  // empty: none about the areas file
  };
  const Case cases[] = {
      {"no file", "none", "a new file: division \"tick\" and 5 areas in it", ""},
      {"stock file", stock,
       "replaces 0 areas of division \"tick\" with 5, keeps 4 other areas and 0 divisions, adds "
       "the table of division \"tick\"",
       ""},
      {"an earlier run", stockMerged(),
       "replaces 5 areas of division \"tick\" with 5, keeps 4 other areas and 1 division; "
       "unchanged: a run leaves it as it is",
       ""},
      {"division given twice", tick + "[[area]]\ndivision = \"tick\"\n" + tick,
       "replaces 1 area of division \"tick\" with 5, keeps 0 other areas and 2 divisions",
       "areas.toml:7: warning: a [[division]] table with the key \"tick\" again"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng"));
    if (c.old != "none") dir.writeFile("areas.toml", c.old);
    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 0) << c.name;
    EXPECT_NE(check.out.find("  areas file      areas.toml: can be written; " + c.state + "\n"),
              std::string::npos)
        << c.name << "\n"
        << check.out;
    EXPECT_EQ(check.out.find("\nareas.toml:") != std::string::npos, !c.finding.empty()) << c.name;
    if (!c.finding.empty()) {
      EXPECT_NE(check.out.find(c.finding), std::string::npos) << check.out;
    }
    EXPECT_EQ(dir.readFile("areas.toml"),
              c.old == "none" ? std::nullopt : std::optional<std::string>(c.old))
        << c.name;
  }
}

// The sysop's editor saves the file while the run goes on: the run replaces
// none of its outputs.
TEST(AreasFileMerge, FileChangedDuringTheRunReplacesNothing) {
  FakeFileSystem files;
  files.files["plovix.cfg"].bytes = fixture("plovix.cfg");
  files.files["ttick.cfg"].bytes = fixture("ttick.cfg");
  const Names outputs = {"netfile.ctl", "filearea.mec", "arealist.txt", "areas.toml"};
  for (const std::string& output : outputs) files.files[output].bytes = "old " + output;
  files.files["areas.toml"].bytes = fixture("stock/areas.toml");
  files.files["areas.toml"].savedByOthers =
      fixture("stock/areas.toml") + "\n[[area]]\nname = \"9\"\n";

  InProcessRun run = runInProcess(&files);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock(kOpened, true) + kFindingLine +
                         "Kann Ausgabedatei areas.toml nicht schreiben!\r\n"
                         "plovix: areas.toml: changed during the run; nothing replaced\r\n");
  for (size_t i = 0; i + 1 < outputs.size(); ++i) {
    EXPECT_EQ(files.files[outputs[i]].bytes, "old " + outputs[i]) << outputs[i];
  }
  EXPECT_EQ(files.files["areas.toml"].bytes,
            fixture("stock/areas.toml") + "\n[[area]]\nname = \"9\"\n");
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "hold signals"), 0);
  // Read once, right after it was opened for writing.
  auto opened = std::find(files.log.begin(), files.log.end(), "write areas.toml");
  ASSERT_NE(opened, files.log.end());
  ASSERT_NE(opened + 1, files.log.end());
  EXPECT_EQ(*(opened + 1), "read areas.toml");
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "read areas.toml"), 1);
}

TEST(AreasFileMerge, FailedReadOfTheOldFileStopsTheRun) {
  FakeFileSystem files;
  files.files["plovix.cfg"].bytes = fixture("plovix.cfg");
  files.files["ttick.cfg"].bytes = fixture("ttick.cfg");
  files.files["areas.toml"].bytes = fixture("stock/areas.toml");
  files.files["areas.toml"].failReadsFrom = 100;
  InProcessRun run = runInProcess(&files);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("Kann Ausgabedatei areas.toml nicht oeffnen!\r\n"
                         "plovix: areas.toml: Input/output error\r\n"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(files.files["areas.toml"].bytes, fixture("stock/areas.toml"));
}

}  // namespace
}  // namespace plovix

namespace plovix {
namespace {

// A FIFO has nothing to keep: it gets the division's table and the areas,
// line by line as the run goes.
TEST(AreasFileMerge, FifoGetsTheDivisionAndTheAreas) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  ASSERT_EQ(::mkfifo(dir.pathOf("areas.toml").c_str(), 0600), 0);
  // The reading end is open before the run starts (a run that finds no
  // reader fails at once); opened for reading and writing it does not wait,
  // and the few bytes fit the FIFO's buffer until the run has ended.
  int fifo = ::open(dir.pathOf("areas.toml").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fifo, 0);
  int pid = dir.start({});
  ProgramRun run = waitForExit(pid);
  std::string written;
  char block[4096];
  for (ssize_t count; (count = ::read(fifo, block, sizeof block)) > 0;) {
    written.append(block, static_cast<size_t>(count));
  }
  ::close(fifo);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(written, fixture("expected/areas.toml"));
}

}  // namespace
}  // namespace plovix
