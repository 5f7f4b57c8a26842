// Echo lists, end to end with the built program: areas whose own
// description says nothing take the lists' for their tag (the first line
// for a tag wins, the first list before the second), in every output and
// for both inputs; each list has its status line after the input's; a list
// that cannot be read stops the run as the input would, with nothing
// created; --list-files and --check name the lists.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/capture_sink.h"
#include "support/program_run.h"

namespace plovix {
namespace {

const std::string kFilebone =
    "; FILEBONE.NA\r\n"
    "Area RETRO 0 ! Retro computing documents\r\n"
    "Area ART 0 ! From FILEBONE\r\n"
    "area empty 12 !A Filled by the list\r\n"
    "Area RETRO 0 ! A later line for the tag\r\n"
    "\x1A";
const std::string kPlainList =
    "ART - ANSI art packs\n"
    "BLANKS Blanks, tabs, VT and FF say nothing\n"
    "OWN Never shown: the area has its own\n"
    "NEW A tag no area has\n";

// The TTick input: descriptions missing, blank, and the area's own.
const std::string kInput =
    "Area RETRO /f/retro/\n"
    "Area ART /f/art/ \n"
    "Area EMPTY /f/empty/\n"
    "Area BLANKS /f/blanks/ \t\x0B\x0C \n"
    "Area OWN /f/own/ Its own description\n"
    "Area NONE /f/none/\n";

constexpr std::string_view kSettings =
    "fileareactl a.ctl\nmeccalist a.mec\nasciilist a.txt\nngareas areas.toml\nngname tag\n"
    "echolist filebone.na\necholist plain.lst  \t\n";

ScratchDirectory* writeFiles(ScratchDirectory* dir, std::string_view extra = {}) {
  dir->writeFile("plovix.cfg", std::string(kSettings) + std::string(extra));
  dir->writeFile("ttick.cfg", kInput);
  dir->writeFile("filebone.na", kFilebone);
  dir->writeFile("plain.lst", kPlainList);
  return dir;
}

std::string descLine(const std::string& tag, const std::string& description) {
  std::string field = tag;
  field.resize(15, ' ');
  return "      Desc            " + field + description + "\r\n";
}

std::string statusRule(bool top) {
  return boxText(top ? "╓" : "╙") + std::string(77, '\xC4') + boxText(top ? "╖" : "╜") + "\r\n";
}

TEST(EchoListRun, AreasWithoutDescriptionTakeTheListsInEveryOutput) {
  ScratchDirectory dir;
  writeFiles(&dir);
  ProgramRun run = dir.run({});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  struct Expected {
    std::string tag;
    std::string description;
  };
  const Expected expected[] = {
      {"RETRO", "Retro computing documents"},  // the first line of the tag
      {"ART", "From FILEBONE"},                // the first list before the second
      {"EMPTY", "Filled by the list"},         // tags folded
      {"BLANKS", "Blanks, tabs, VT and FF say nothing"},
      {"OWN", "Its own description"},  // its own wins
      {"NONE", ""},                    // no list knows it
  };
  std::string control = dir.readFile("a.ctl").value_or("");
  std::string ascii = dir.readFile("a.txt").value_or("");
  std::string mecca = dir.readFile("a.mec").value_or("");
  std::string areas = dir.readFile("areas.toml").value_or("");
  for (const Expected& e : expected) {
    if (!e.description.empty()) {
      EXPECT_NE(control.find(descLine(e.tag, e.description)), std::string::npos) << e.tag;
      EXPECT_NE(ascii.find(e.description), std::string::npos) << e.tag;
      EXPECT_NE(mecca.find(e.description), std::string::npos) << e.tag;
      EXPECT_NE(areas.find("description = \"" + e.description + "\""), std::string::npos) << e.tag;
    }
  }
  EXPECT_NE(control.find(descLine("NONE", "")), std::string::npos);
  EXPECT_EQ(control.find("A later line"), std::string::npos);
  EXPECT_EQ(ascii.find("ANSI art packs"), std::string::npos);
  EXPECT_EQ(ascii.find("Never shown"), std::string::npos);
  EXPECT_EQ(dir.readFile("filebone.na"), kFilebone) << "an echo list is only read";
}

// One status line per list, after the input's and before the outputs', in
// the settings' language.
TEST(EchoListRun, StatusLinesInBothLanguages) {
  struct Case {
    const char* language;
    const char* input;
    const char* list;
    const char* control;
  };
  const Case cases[] = {
      {"", "TTick-Eingabe:", "Echoliste:", "CTL-Ausgabe:"},
      {"language en\n", "TTick input:", "Echo list:", "CTL output:"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    writeFiles(&dir, c.language);
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 0) << c.language;
    std::string block = statusRule(true) + expectedStatusLine(c.input, "ttick.cfg") +
                        expectedStatusLine(c.list, "filebone.na") +
                        expectedStatusLine(c.list, "plain.lst") +
                        expectedStatusLine(c.control, "a.ctl");
    EXPECT_NE(run.err.find(block), std::string::npos) << c.language << "\n" << run.err;
  }
}

// A list that cannot be opened or read stops the run with the input's
// message where its status line would stand, the block left open; nothing
// is created or replaced.
TEST(EchoListRun, ListThatCannotBeReadStopsTheRun) {
  struct Case {
    const char* name;
    std::string line;  // the second list's
    std::string language;
    std::string message;  // the last two lines on standard error
  };
  const std::string cutName(300, 'n');
  const Case cases[] = {
      {"missing", "echolist missing.na\n", "",
       "Kann Eingabedatei missing.na nicht oeffnen!\r\n"
       "plovix: missing.na: No such file or directory\r\n"},
      {"missing, in English", "echolist missing.na\n", "language en\n",
       "Cannot open input file missing.na\r\n"
       "plovix: missing.na: No such file or directory\r\n"},
      {"a folder", "echolist lists\n", "",
       "Kann Eingabedatei lists nicht oeffnen!\r\n"
       "plovix: lists: Is a directory\r\n"},
      {"name cut by the lookup", "echolist " + cutName + "\n", "",
       "Kann Eingabedatei " + cutName.substr(0, 254) + " nicht oeffnen!\r\n" +
           "plovix: " + cutName.substr(0, 254) + ": name longer than 254 characters\r\n"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg",
                  "fileareactl a.ctl\nmeccalist a.mec\nasciilist a.txt\n"
                  "echolist filebone.na\n" +
                      c.line + c.language);
    dir.writeFile("ttick.cfg", kInput);
    dir.writeFile("filebone.na", kFilebone);
    dir.writeFile("a.ctl", "old control file\r\n");
    dir.makeDirectory("lists");
    ProgramRun run = dir.run({});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    bool english = !c.language.empty();
    std::string shown =
        statusRule(true) +
        expectedStatusLine(english ? "TTick input:" : "TTick-Eingabe:", "ttick.cfg") +
        expectedStatusLine(english ? "Echo list:" : "Echoliste:", "filebone.na") + c.message;
    ASSERT_GE(run.err.size(), shown.size()) << c.name;
    EXPECT_EQ(run.err.substr(run.err.size() - shown.size()), shown) << c.name << "\n" << run.err;
    EXPECT_EQ(dir.readFile("a.ctl"), "old control file\r\n") << c.name;
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"a.ctl", "filebone.na", "lists",
                                                       "plovix.cfg", "ttick.cfg"}))
        << c.name;
    // Quiet, only the message and its reason.
    ProgramRun quiet = dir.run({"-q"});
    EXPECT_EQ(quiet.exitStatus, 1) << c.name;
    EXPECT_EQ(quiet.err, c.message) << c.name;
  }
}

// Husky's configuration written in UTF-8 with an echo list: the areas the
// TIC files made without a description take the list's, all converted.
TEST(EchoListRun, HuskyInputInUtf8FilledAndConverted) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg",
                "fidoconfig config\nfileareactl a.ctl\nasciilist a.txt\ncharset UTF-8\n"
                "echolist fileecho.na\n");
  dir.writeFile("config",
                "address 2:5020/1\n"
                "FileArea BOOKS /files/books -d \"B\xC3\xBC"
                "cher f\xC3\xBCr Schaltpl\xC3\xA4ne\"\n"
                "FileArea AGN_ANSI_ART_PACKS /files/agn\n"
                "FileArea RETRO /files/retro -d \"\"\n");
  dir.writeFile("fileecho.na",
                "AGN_ANSI_ART_PACKS - ANSI-Kunst \xE2\x80\x93 Pakete f\xC3\xBCr alle\n"
                "Area retro 0 ! \xE2\x80\x9ERetro\xE2\x80\x9C-Dokumente\n");
  ProgramRun run = dir.run({"-q"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  std::string control = dir.readFile("a.ctl").value_or("");
  EXPECT_NE(control.find(descLine("BOOKS",
                                  "B\x81"
                                  "cher f\x81r Schaltpl\x84ne")),
            std::string::npos)
      << control;
  EXPECT_NE(control.find("      Desc            AGN_ANSI_ART_PACKSANSI-Kunst - Pakete f\x81r alle"),
            std::string::npos)
      << control;
  EXPECT_NE(control.find(descLine("RETRO", "\"Retro\"-Dokumente")), std::string::npos) << control;
}

TEST(EchoListRun, ListFilesNamesTheListsAsFilesRead) {
  ScratchDirectory dir;
  writeFiles(&dir);
  ProgramRun run = dir.run({"--list-files"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::string path = dir.path();
  EXPECT_NE(run.out.find("input " + path + "/ttick.cfg\ninput " + path + "/filebone.na\ninput " +
                         path + "/plain.lst\noutput "),
            std::string::npos)
      << run.out;
  // A name a run would refuse is told, and the list goes on without it.
  ScratchDirectory cut;
  writeFiles(&cut, "echolist " + std::string(300, 'n') + "\n");
  ProgramRun refused = cut.run({"--list-files"});
  EXPECT_EQ(refused.exitStatus, 1);
  EXPECT_EQ(refused.err,
            "plovix: " + std::string(254, 'n') + ": name longer than 254 characters\r\n");
  EXPECT_NE(refused.out.find("input " + cut.path() + "/plain.lst\noutput "), std::string::npos)
      << refused.out;
}

// --check shows each list with the files, and notes in its findings each
// list's usable lines and how many areas it gave their description.
TEST(EchoListRun, CheckNamesEachListAndWhatItGave) {
  ScratchDirectory dir;
  writeFiles(&dir, "echolist missing.na\n");
  ProgramRun run = dir.run({"--check"});
  EXPECT_EQ(run.exitStatus, 1) << run.out;
  for (const std::string& line :
       {std::string("  echo list       filebone.na: read\n"),
        std::string("  echo list       plain.lst: read\n"),
        std::string("  echo list       missing.na: cannot be read: No such file or directory\n"),
        std::string("plovix.cfg:6: note: echo list \"filebone.na\" has 4 usable lines; 3 areas "
                    "took their description from it\n"),
        std::string("plovix.cfg:7: note: echo list \"plain.lst\" has 4 usable lines; 1 area took "
                    "its description from it\n"),
        std::string("Result: a run would fail.\n")}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
  }
  EXPECT_EQ(run.out.find("\"missing.na\" has"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace plovix
