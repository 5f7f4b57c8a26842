// A sysop on Linux, end to end with the built program: Linux paths with and
// without their trailing slash, a Linux upload folder, LF line ends for the
// classic BBS's Unix port, and quiet runs from cron.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

constexpr std::string_view kSettings =
    "ttickcfg    ttick.cfg\n"
    "fileareactl filearea.ctl\n"
    "meccalist   filearea.mec\n"
    "asciilist   filearea.txt\n"
    "uploadpath  /srv/bbs/max/file/uncheck\n"
    "lineend     lf\n"
    "defaultpriv Normal\n";

// One path comes without its trailing slash and one with it; the control file must show both
// without. The -p of the second area must not turn up in its description.
constexpr std::string_view kInput =
    "Area LINUX   /srv/bbs/files/linux  Linux software\n"
    "Area NODEDIFF /srv/bbs/files/nodediff/ -p Nodelist differences\n";

// Builds the control file entry expected for one area. The tag field is 15 wide, so LINUX gets ten
// blanks before its description; resize would cut a longer tag. The privilege and the upload path
// repeat those in kSettings.
std::string block(std::string_view number, std::string_view tag, std::string_view description,
                  std::string_view path) {
  std::string tagField(tag);
  tagField.resize(15, ' ');
  return "FileArea " + std::string(number) + "\n      ACS             Normal\n" +
         "      Desc            " + tagField + std::string(description) + "\n" +
         "      Download        " + std::string(path) + "\n" +
         "      Upload          /srv/bbs/max/file/uncheck\nEnd FileArea\n\n";
}

TEST(LinuxSysop, QuietRunWritesLinuxPathsWithLfLineEnds) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", kSettings);
  dir.writeFile("ttick.cfg", kInput);
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  // With no firstnr in the settings the numbers start at 100. The whole file is compared, so a
  // single CR in it would fail here.
  EXPECT_EQ(dir.readFile("filearea.ctl"),
            block("100", "LINUX", "Linux software", "/srv/bbs/files/linux") +
                block("101", "NODEDIFF", "Nodelist differences", "/srv/bbs/files/nodediff"));
  for (const char* list : {"filearea.mec", "filearea.txt"}) {
    std::optional<std::string> bytes = dir.readFile(list);
    ASSERT_TRUE(bytes.has_value()) << list;
    EXPECT_EQ(bytes->find('\r'), std::string::npos) << list;
    // Without this an empty list would pass the check for CR.
    EXPECT_NE(bytes->find("LINUX"), std::string::npos) << list;
  }
}

TEST(LinuxSysop, QuietRunStillTellsItsErrors) {
  ScratchDirectory dir;
  // The misspelt key gets no line on standard error; what fails the run is the missing ttick.cfg.
  // The messages end in CR LF although the settings ask for lf, and no output file may be left
  // behind.
  dir.writeFile("plovix.cfg", std::string(kSettings) + "meccalsit typo.mec\n");
  ProgramRun run = dir.run({"--quiet"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "Kann Eingabedatei ttick.cfg nicht oeffnen!\r\n"
            "plovix: ttick.cfg: No such file or directory\r\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"plovix.cfg"}));
}

TEST(LinuxSysop, MistypedOptionIsRefusedBeforeAnyFileIsRead) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", kSettings);
  dir.writeFile("ttick.cfg", kInput);
  // The second case puts a known option in front of the unknown one. Status 2 stands for a refused
  // command line, against 1 for a run that fails.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--verbose"}, std::vector<std::string>{"--check", "--verbose"}}) {
    ProgramRun run = dir.run(arguments);
    EXPECT_EQ(run.exitStatus, 2) << arguments.back();
    EXPECT_EQ(run.err,
              "plovix: unknown option --verbose\r\n"
              "Usage: plovix [-q] [--check] [--] [SETTINGS-FILE]\r\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"plovix.cfg", "ttick.cfg"}));
  }
}

}  // namespace
}  // namespace plovix
