// End-to-end runs of the built program on Husky configurations.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

const char kNode[] = "fidoconfig/node";
const Names kNodeFiles = {"config", "fileareas", "plovix.cfg"};

void copyNode(const ScratchDirectory& dir) { dir.copyFilesFrom(testDataPath(kNode)); }

std::string statusBlock(const Names& outputs) {
  std::string block = expectedStatusBlock({"x", outputs[0], outputs[1], outputs[2]});
  // The status block of a Husky input differs only in the input's label.
  std::string ttickLine = expectedStatusLine("TTick-Eingabe:", "x");
  block.replace(block.find(ttickLine), ttickLine.size(),
                expectedStatusLine("Husky-Eingabe:", "config"));
  return block;
}

// Husky's sample configuration and a public point's, each with its file
// areas in an include; their areas were checked against Husky's own parser.
TEST(HuskyRun, FixtureConfigurationsConvertByteForByte) {
  for (const char* fixture : {"fidoconfig/node", "fidoconfig/point"}) {
    SCOPED_TRACE(fixture);
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath(fixture));
    ProgramRun run = dir.run({"plovix.cfg"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err,
              expectedBanner() + statusBlock({"netfile.ctl", "filearea.mec", "arealist.txt"}));
    for (const char* output : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
      EXPECT_EQ(dir.readFile(output), fixtureBytes(std::string(fixture) + "/expected/" + output))
          << output;
    }
  }
}

struct RefusedCase {
  const char* name;
  std::string config;      // replaces the node's main configuration
  std::string settings;    // replaces plovix.cfg when not empty
  std::string reasonLine;  // the last line on standard error
};

TEST(HuskyRun, RefusedConfigurationsWriteNothing) {
  const RefusedCase kCases[] = {
      {"command", "address 2:5020/1\nFileArea A /a -d `hostname`\n", "",
       "plovix: config:2: commands in the configuration are not run"},
      {"unknown option in the include", "address 2:5020/1\ninclude [configdir]fileareas\n", "", ""},
      {"both inputs set", "", "fidoconfig config\nttickcfg ttick.cfg\n",
       "plovix: plovix.cfg: set either ttickcfg or fidoconfig"},
      {"output is an included file", "",
       "fidoconfig config\nfileareactl fileareas\nasciilist list.txt\n",
       "plovix: fileareas: is the same file as ./fileareas"},
  };
  for (const RefusedCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    copyNode(dir);
    std::string includeText = *dir.readFile("fileareas");
    std::string reasonLine = c.reasonLine;
    if (reasonLine.empty()) {
      dir.writeFile("fileareas", "FileArea A /a -bogus\n");
      includeText = "FileArea A /a -bogus\n";
      reasonLine = "plovix: ./fileareas:1: malformed FileArea: unknown area option -bogus";
    }
    if (!c.config.empty()) dir.writeFile("config", c.config);
    if (!c.settings.empty()) dir.writeFile("plovix.cfg", c.settings);
    ProgramRun run = dir.run({"plovix.cfg"});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_GE(run.err.size(), reasonLine.size() + 2);
    EXPECT_EQ(run.err.substr(run.err.size() - reasonLine.size() - 2), reasonLine + "\r\n");
    // Nothing was made or changed, not even a temporary file.
    EXPECT_EQ(dir.entries(), (Names{"config", "fileareas", "plovix.cfg"}));
    EXPECT_EQ(dir.readFile("fileareas"), includeText);
  }
}

TEST(HuskyRun, DryRunCountsAreasAndListsEveryRefusedLine) {
  ScratchDirectory dir;
  copyNode(dir);
  ProgramRun good = dir.run({"--check", "plovix.cfg"});
  EXPECT_EQ(good.exitStatus, 0);
  EXPECT_NE(good.out.find("  Husky input     config: read\n"
                          "    included      ./fileareas: read\n"),
            std::string::npos)
      << good.out;
  EXPECT_NE(good.out.find("  10 FileArea lines found, 6 converted, 1 left out by SKIP, "
                          "3 passthrough\n"),
            std::string::npos)
      << good.out;

  dir.writeFile("config",
                "address 2:5020/1\ninclude fileareas\nFileArea B /b -d `date`\n"
                "if [module]==htick\nFileArea C /c -d \"[UNSET_IN_TESTS]\"\n");
  dir.writeFile("fileareas", "FileArea A /a -bogus\nelse\nelse\n");
  ProgramRun bad = dir.run({"--check", "plovix.cfg"});
  EXPECT_EQ(bad.exitStatus, 1);
  // What htick refuses is an error, what it reads otherwise than meant a
  // warning; errors come first, each kind in the order the lines are read
  // (the include's lines where it stands, an unclosed if at the end).
  EXPECT_NE(bad.out.find(
                "Findings:\n"
                "fileareas:1: error: malformed FileArea: unknown area option -bogus\n"
                "fileareas:2: error: else without if\n"
                "fileareas:3: error: else without if\n"
                "config:3: error: commands in the configuration are not run\n"
                "plovix.cfg:5: warning: SKIP rule \"GAMES\" matches no area of the input\n"
                "plovix.cfg:6: warning: Priv rule \"NODE*\" matches no converted area of the "
                "input\n"
                "config:2: warning: include fileareas is read from the working folder of whoever "
                "runs the program; write [configdir]fileareas for the folder of this "
                "configuration\n"
                "config:5: warning: [UNSET_IN_TESTS] is set nowhere and stands for nothing\n"
                "config:4: warning: if without endif\n"),
            std::string::npos)
      << bad.out;
  const char* const kFindings[] = {
      "  2 FileArea lines found, 1 converted, 0 left out by SKIP, 0 passthrough\n",
      "Result: a run would fail.\n",
  };
  for (const char* finding : kFindings) {
    EXPECT_NE(bad.out.find(finding), std::string::npos) << finding << "\n" << bad.out;
  }
}

TEST(HuskyRun, DryRunRefusesBothInputs) {
  ScratchDirectory dir;
  copyNode(dir);
  dir.writeFile("plovix.cfg", "ttickcfg ttick.cfg\nfidoconfig config\n");
  ProgramRun run = dir.run({"--check", "plovix.cfg"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.out.find("  input           plovix.cfg: set either ttickcfg or fidoconfig\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("Result: a run would fail.\n"), std::string::npos) << run.out;
  EXPECT_EQ(dir.entries(), kNodeFiles);
}

// What the configuration includes is opened without waiting: a FIFO or a
// folder fails at once (the settings lock goes with the process), a device
// that reads as empty is an empty file.
TEST(HuskyRun, IncludesThatAreNoRegularFiles) {
  struct Case {
    const char* name;
    const char* include;  // a name in the scratch folder, or an absolute one
    const char* reason;   // empty: the run goes through
  };
  const Case kCases[] = {
      {"/dev/null reads as empty", "/dev/null", ""},
      {"folder", "areas.d", "cannot read include ./areas.d: is a directory"},
      {"FIFO without a writer", "pipe", "cannot read include ./pipe: is a FIFO, which is not read"},
      {"device with bytes", "/dev/zero",
       "cannot read include /dev/zero: is a device, which is "
       "not read"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    copyNode(dir);
    dir.makeDirectory("areas.d");
    ASSERT_EQ(::mkfifo(dir.pathOf("pipe").c_str(), 0600), 0);
    std::string include = c.include[0] == '/' ? c.include : "./" + std::string(c.include);
    dir.writeFile("config", "address 2:5020/1\ninclude " + include + "\nFileArea A /a\n");
    ProgramRun run = dir.run({"plovix.cfg"});
    if (std::string(c.reason).empty()) {
      EXPECT_EQ(run.exitStatus, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.exitStatus, 1);
    std::string line = "plovix: config:2: " + std::string(c.reason) + "\r\n";
    EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
    // The lock went with the run: the next one takes it and fails the same way.
    EXPECT_EQ(dir.run({"plovix.cfg"}).exitStatus, 1);
  }
  ScratchDirectory dir;
  copyNode(dir);
  ASSERT_EQ(::mkfifo(dir.pathOf("fifo.cfg").c_str(), 0600), 0);
  dir.writeFile("plovix.cfg", "fidoconfig fifo.cfg\n");
  ProgramRun run = dir.run({"plovix.cfg"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("is a FIFO, which is not read"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace plovix
