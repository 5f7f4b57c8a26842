// Outputs a sysop turns off with the name "none", end to end with the built
// program: the output is neither opened nor written, its status line says
// so, and --check leaves out what concerns it alone.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

// A tag of 15 characters and a "%" concern the control file alone, a
// control byte and an unknown colour word the MECCA list alone.
constexpr std::string_view kInput =
    "Area VERYLONGTAGNAME15 /srv/files/a 100% free files\n"
    "Area BELL /srv/files/b Ring \x07 twice\n";

TEST(OutputsOff, NoneInAnyCaseTurnsAnOutputOff) {
  struct Case {
    const char* name;
    std::string key;
    std::string value;
    const char* label;                 // of the status line
    std::vector<std::string> written;  // the files the run leaves
    bool controlNotes;                 // --check tells the control file's findings
    bool meccaNotes;                   // and the MECCA list's
  };
  const Case cases[] = {
      {"control file",
       "fileareactl",
       "none",
       "CTL-Ausgabe:",
       {"arealist.txt", "filearea.mec"},
       false,
       true},
      {"MECCA list",
       "meccalist",
       "NONE",
       "MECCA-Ausgabe:",
       {"arealist.txt", "netfile.ctl"},
       true,
       false},
      {"ASCII list",
       "asciilist",
       "None",
       "ASCII-Ausgabe:",
       {"filearea.mec", "netfile.ctl"},
       true,
       true},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    std::string settings = c.key + " " + c.value + "\nbordercol bleu\nasciilist arealist.txt\n";
    dir.writeFile("plovix.cfg", settings);
    dir.writeFile("ttick.cfg", kInput);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << c.name << run.err;
    EXPECT_NE(run.err.find(expectedStatusLine(c.label, c.value + " (wird nicht geschrieben)")),
              std::string::npos)
        << c.name << run.err;
    std::vector<std::string> entries = c.written;
    entries.push_back("plovix.cfg");
    entries.push_back("ttick.cfg");
    EXPECT_EQ(dir.entries(), entries) << c.name;

    ProgramRun check = dir.run({"--check"});
    EXPECT_EQ(check.exitStatus, 0) << c.name << check.out;
    EXPECT_NE(check.out.find(" " + c.value + ": off: not written\n"), std::string::npos)
        << c.name << check.out;
    bool control = check.out.find("control file") != std::string::npos &&
                   check.out.find("control-file compiler") != std::string::npos;
    bool mecca = check.out.find("MECCA list shows blanks") != std::string::npos &&
                 check.out.find("MECCA's colour words") != std::string::npos;
    EXPECT_EQ(control, c.controlNotes) << c.name << check.out;
    EXPECT_EQ(mecca, c.meccaNotes) << c.name << check.out;
  }
}

}  // namespace
}  // namespace plovix
