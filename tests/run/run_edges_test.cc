// Runs the built program on settings and inputs at the edges a sysop meets:
// names longer than the lookup reads, byte-order marks, area numbers past
// the 32-bit range.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kOldMecca = "[save]old list[load]\r\n";

// A name of `length` characters, ending in ".ctl".
std::string nameOfLength(size_t length) { return std::string(length - 4, 'n') + ".ctl"; }

TEST(RunEdges, FileNamesCutByTheLookupAreRefused) {
  const std::string longName = nameOfLength(264);
  const std::string cut = longName.substr(0, 254);
  ScratchDirectory dir;
  dir.writeFile("ttick.cfg", "Area ONE /srv/one/ One\r\n");
  dir.writeFile("custom.mec", kOldMecca);
  dir.writeFile("plovix.cfg", "fileareactl " + longName + "\r\nmeccalist custom.mec\r\n");
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, expectedBanner() + expectedStatusBlock({"ttick.cfg"}) + "Kann Ausgabedatei " +
                         cut + " nicht oeffnen!\r\nplovix: " + cut +
                         ": name longer than 254 characters\r\n");
  EXPECT_EQ(dir.entries(), (Names{"custom.mec", "plovix.cfg", "ttick.cfg"}));
  EXPECT_EQ(dir.readFile("custom.mec"), std::string(kOldMecca));

  // The input's name is refused the same way, before any output is opened.
  dir.writeFile("plovix.cfg", "ttickcfg " + longName + "\r\n");
  run = dir.run({});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, expectedBanner() + "Kann Eingabedatei " + cut + " nicht oeffnen!\r\nplovix: " +
                         cut + ": name longer than 254 characters\r\n");
}

TEST(RunEdges, NameOfExactly254CharactersIsWhole) {
  const std::string name = nameOfLength(254);
  for (const char* lineEnd : {"\r\n", "\n", ""}) {
    ScratchDirectory dir;
    dir.writeFile("ttick.cfg", "Area ONE /srv/one/ One\r\n");
    dir.writeFile("plovix.cfg", "asciilist list.txt\r\nfileareactl " + name + lineEnd);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::optional<std::string> control = dir.readFile(name);
    ASSERT_TRUE(control) << "line end " << testing::PrintToString(lineEnd);
    EXPECT_EQ(control->rfind("FileArea 100\r\n", 0), 0u);
  }
}

// A byte-order mark that an editor put in front of the first key or the
// first area is dropped; the same bytes anywhere else are text.
TEST(RunEdges, ByteOrderMarkAtTheStartIsDropped) {
  struct Case {
    const char* name;
    std::string settings;
    std::string input;
    const char* control;  // the control file's name
    bool firstAreaKept;   // the input's first area is converted
  };
  const std::string mark(kByteOrderMark);
  const Case cases[] = {
      {"settings file starts with it", mark + "fileareactl mine.ctl\r\nasciilist l.txt\r\n",
       "Area ONE /srv/one/ One\r\nArea TWO /srv/two/ Two\r\n", "mine.ctl", true},
      {"input starts with it", "asciilist l.txt\r\n",
       mark + "Area ONE /srv/one/ One\r\nArea TWO /srv/two/ Two\r\n", "netfile.ctl", true},
      {"inside the settings file", "asciilist l.txt\r\n" + mark + "fileareactl mine.ctl\r\n",
       "Area ONE /srv/one/ One\r\nArea TWO /srv/two/ Two\r\n", "netfile.ctl", true},
      {"inside the input", "asciilist l.txt\r\n",
       "Area TWO /srv/two/ Two\r\n" + mark + "Area ONE /srv/one/ One\r\n", "netfile.ctl", false},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", c.settings);
    dir.writeFile("ttick.cfg", c.input);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    std::optional<std::string> control = dir.readFile(c.control);
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(control->find("Desc            ONE") != std::string::npos, c.firstAreaKept) << c.name;
    EXPECT_NE(control->find("Desc            TWO"), std::string::npos) << c.name;
  }
}

TEST(RunEdges, AreaNumbersCountOnPastTheThirtyTwoBitRange) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", "asciilist list.txt\r\nfirstnr 2147483646\r\n");
  dir.writeFile("ttick.cfg", "Area A /a/ a\r\nArea B /b/ b\r\nArea C /c/ c\r\nArea D /d/ d\r\n");
  ProgramRun run = dir.run({});
  EXPECT_EQ(run.exitStatus, 0);
  std::string control = dir.readFile("netfile.ctl").value_or("");
  std::string list = dir.readFile("list.txt").value_or("");
  std::string mecca = dir.readFile("filearea.mec").value_or("");
  for (const char* number : {"2147483646", "2147483647", "2147483648", "2147483649"}) {
    EXPECT_NE(control.find(std::string("FileArea ") + number + "\r\n"), std::string::npos)
        << number;
    EXPECT_NE(list.find(std::string("\xBA") + number + " \xB3"), std::string::npos) << number;
    EXPECT_NE(mecca.find(std::string("]") + number + " ["), std::string::npos) << number;
  }
}

}  // namespace
}  // namespace plovix
