// Runs the built program with the key ngareas: the revival's areas file is a
// fourth output, opened, reported and replaced like the other three.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

std::string fixture(const std::string& name) { return fixtureBytes("ng/" + name); }

TEST(RevivalOutput, WritesTheAreasFileAsFourthOutput) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng"));
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, expectedBanner() +
                         expectedStatusBlock({"ttick.cfg", "netfile.ctl", "filearea.mec",
                                              "arealist.txt", "areas.toml"},
                                             true) +
                         // The fixture's NODEDIFF level ends in blanks.
                         "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to "
                         "see it\r\n");
  EXPECT_EQ(dir.readFile("areas.toml"), fixture("expected/areas.toml"));
  // The other outputs do not change with it: the same numbers, the same rows.
  std::string control = dir.readFile("netfile.ctl").value_or("");
  for (const char* number : {"100", "101", "102", "103", "104"}) {
    EXPECT_NE(control.find(std::string("FileArea ") + number + "\r\n"), std::string::npos);
  }
}

TEST(RevivalOutput, OpensLikeTheOtherOutputs) {
  struct Case {
    const char* name;
    std::string ngareas;
    int exitStatus;
    std::string afterStatus;  // the error lines after the status block, if any
  };
  const Case cases[] = {
      // The fixture's own ngareas line is then a second one, and its NODEDIFF
      // level ends in blanks.
      {"the terminal, in any letter case", "con", 0,
       "plovix: 2 findings in plovix.cfg; run plovix --check plovix.cfg to see them\r\n"},
      {"the control file again", "netfile.ctl", 1,
       "Kann Ausgabedatei netfile.ctl nicht oeffnen!\r\n"
       "plovix: netfile.ctl: is the same file as netfile.ctl\r\n"},
      {"the input", "./ttick.cfg", 1,
       "Kann Ausgabedatei ./ttick.cfg nicht oeffnen!\r\n"
       "plovix: ./ttick.cfg: is the same file as ttick.cfg\r\n"},
      {"a missing folder", "nodir/areas.toml", 1,
       "Kann Ausgabedatei nodir/areas.toml nicht oeffnen!\r\n"
       "plovix: nodir/areas.toml: No such file or directory\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng"));
    dir.writeFile("plovix.cfg", "ngareas " + c.ngareas + "\r\n" + fixture("plovix.cfg"));
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.name;
    Names opened = {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"};
    if (c.exitStatus == 0) opened.push_back(c.ngareas);
    EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock(opened, true) + c.afterStatus)
        << c.name;
    EXPECT_EQ(dir.readFile("areas.toml"), std::nullopt) << c.name;
    // A refused revival file stops the run before any output is made.
    if (c.exitStatus != 0) {
      EXPECT_EQ(dir.readFile("arealist.txt"), std::nullopt) << c.name;
    }
  }
}

TEST(RevivalOutput, WithoutTheKeyNothingChanges) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("e2e/realistic"));
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock({"ttick.cfg", "netfile.ctl",
                                                             "filearea.mec", "arealist.txt"}));
  EXPECT_EQ(dir.entries(),
            (Names{"arealist.txt", "filearea.mec", "netfile.ctl", "plovix.cfg", "ttick.cfg"}));
}

}  // namespace
}  // namespace plovix
