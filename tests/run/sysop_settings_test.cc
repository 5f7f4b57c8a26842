// The settings a sysop on Linux reaches for in the first week: the upload
// path of the control file, the line ends of the files for the BBS, and the
// one line a run adds when the settings file holds likely mistakes. Runs the
// whole program over files held in memory, a terminal included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fake_file_system.h"
#include "support/in_process_run.h"
#include "support/program_run.h"
#include "support/realistic_files.h"

namespace plovix {
namespace {

std::string withLf(std::string text) {
  std::string result;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    result.push_back(text[i]);
  }
  return result;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The realistic configuration with `extra` lines put in front of its
// settings, run with `arguments` and a terminal.
Outcome runRealistic(FakeFileSystem* files, const std::string& extra,
                     std::vector<const char*> arguments = {}) {
  files->terminal = true;
  files->files["plovix.cfg"].bytes = extra + realistic("plovix.cfg");
  files->files["ttick.cfg"].bytes = realistic("ttick.cfg");
  InProcessRun run = runInProcess(files, arguments);
  EXPECT_EQ(run.out, "");
  return {run.exitStatus, run.err};
}

constexpr const char* kClassicUpload = "      Upload          d:\\max\\file\\uncheck\r\n";

TEST(SysopSettings, UploadPathOfEveryControlFileBlock) {
  struct Case {
    const char* name;
    std::string extra;
    std::string uploadLine;
  };
  const Case cases[] = {
      {"no key keeps the classic path", "", kClassicUpload},
      {"a Linux path", "uploadpath /srv/bbs/upload\r\n",
       "      Upload          /srv/bbs/upload\r\n"},
      {"trailing blanks and tabs are not part of it", "UploadPath  /srv/bbs/upload \t \r\n",
       "      Upload          /srv/bbs/upload\r\n"},
      {"a DOS path with blanks inside", "uploadpath c:\\max\\new files\r\n",
       "      Upload          c:\\max\\new files\r\n"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    Outcome outcome = runRealistic(&files, c.extra);
    EXPECT_EQ(outcome.exitStatus, 0) << c.name;
    EXPECT_EQ(files.files["netfile.ctl"].bytes,
              replaced(realistic("expected/netfile.ctl"), kClassicUpload, c.uploadLine))
        << c.name;
    // The lists do not show the upload path.
    EXPECT_EQ(files.files["filearea.mec"].bytes, realistic("expected/filearea.mec")) << c.name;
  }
}

TEST(SysopSettings, LineEndsOfTheFilesForTheBbs) {
  struct Case {
    const char* name;
    std::string extra;
    bool lf;
  };
  const Case cases[] = {
      {"no key: CR LF", "", false},
      {"crlf", "lineend crlf\r\n", false},
      {"lf", "lineend lf\r\n", true},
      {"any case, trailing blanks", "LineEnd LF \t\r\n", true},
      {"a value the run does not know keeps CR LF", "lineend cr\r\n", false},
  };
  for (const Case& c : cases) {
    for (bool toTerminal : {false, true}) {
      std::string label = std::string(c.name) + (toTerminal ? ", list on the terminal" : "");
      FakeFileSystem files;
      std::string extra = c.extra + (toTerminal ? "asciilist CON\r\n" : "");
      Outcome outcome = runRealistic(&files, extra);
      EXPECT_EQ(outcome.exitStatus, 0) << label;
      auto expected = [&](const std::string& name) {
        std::string bytes = realistic("expected/" + name);
        return c.lf ? withLf(bytes) : bytes;
      };
      EXPECT_EQ(files.files["netfile.ctl"].bytes, expected("netfile.ctl")) << label;
      EXPECT_EQ(files.files["filearea.mec"].bytes, expected("filearea.mec")) << label;
      if (toTerminal) {
        // The terminal keeps CR LF, and no list file is made.
        EXPECT_EQ(files.files[FakeFileSystem::kTerminal].bytes, realistic("expected/arealist.txt"))
            << label;
        EXPECT_EQ(files.files.count("arealist.txt"), 0u) << label;
      } else {
        EXPECT_EQ(files.files["arealist.txt"].bytes, expected("arealist.txt")) << label;
      }
      // The console is the console's form whatever the files get.
      EXPECT_NE(outcome.console.find("\r\n"), std::string::npos) << label;
    }
  }
}

TEST(SysopSettings, AreasFileKeepsLfAndConsoleKeepsCrLfWithLineEndLf) {
  FakeFileSystem files;
  files.files["plovix.cfg"].bytes = "lineend lf\r\n" + fixtureBytes("ng/plovix.cfg");
  files.files["ttick.cfg"].bytes = fixtureBytes("ng/ttick.cfg");
  InProcessRun run = runInProcess(&files);
  ASSERT_EQ(run.exitStatus, 0);
  EXPECT_EQ(files.files["areas.toml"].bytes, fixtureBytes("ng/expected/areas.toml"));
  EXPECT_EQ(files.files["netfile.ctl"].bytes.find('\r'), std::string::npos);
  EXPECT_EQ(run.err.substr(0, expectedBanner().size()), expectedBanner());
}

// The line after the status block; nothing when the settings are clean.
TEST(SysopSettings, RunTellsHowManyFindingsTheSettingsFileHas) {
  const std::string one =
      "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to see it\r\n";
  struct Case {
    const char* name;
    std::string extra;
    std::string line;
  };
  const Case cases[] = {
      {"clean settings", "", ""},
      {"one unknown key", "meccalsit x.mec\r\n", one},
      // Five lines, and the fixture's own bordercol line then comes second.
      {"typos of the first week",
       "meccalsit x.mec\r\ndefualtpriv Sysop\r\nbordercol lightcyan on bleu\r\n"
       "lineend cr\r\nPriv GAMES Sysop \r\n",
       "plovix: 6 findings in plovix.cfg; run plovix --check plovix.cfg to see them\r\n"},
      {"firstnr given twice and not a number", "firstnr one hundred\r\n",
       "plovix: 2 findings in plovix.cfg; run plovix --check plovix.cfg to see them\r\n"},
      // Rules that match no area are for the dry run: a run reads no area twice.
      {"rule that matches no area", "SKIP NOSUCHAREA\r\nngpath /nowhere/* /x/\r\n", ""},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    Outcome outcome = runRealistic(&files, c.extra);
    EXPECT_EQ(outcome.exitStatus, 0) << c.name;
    std::string expected =
        expectedBanner() +
        expectedStatusBlock({"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"}) + c.line;
    EXPECT_EQ(outcome.console, expected) << c.name;
  }
}

TEST(SysopSettings, FindingsLineComesAlsoWhenTheRunFailsLater) {
  FakeFileSystem files;
  files.files["netfile.ctl"].failWrites = true;
  Outcome outcome = runRealistic(&files, "meccalsit x.mec\r\n");
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console,
            expectedBanner() +
                expectedStatusBlock({"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"}) +
                "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to see it\r\n"
                "Kann Ausgabedatei netfile.ctl nicht schreiben!\r\n"
                "plovix: netfile.ctl: No space left on device\r\n");
}

// A quiet run, as from cron: errors and their reasons only, no table on the
// terminal, the same outputs.
TEST(SysopSettings, QuietRunShowsOnlyErrorsAndTheFindingsLine) {
  struct Case {
    const char* name;
    std::string extra;
    bool failWrites;
    int exitStatus;
    std::string console;
  };
  const Case cases[] = {
      // A mistyped key is a warning: a cron run tells it, in exactly the
      // line an ordinary run gives.
      {"a good run with a mistyped key", "meccalsit x.mec\r\n", false, 0,
       "plovix: 1 finding in plovix.cfg; run plovix --check plovix.cfg to see it\r\n"},
      {"two warnings", "meccalsit x.mec\r\ndefualtpriv Normal\r\n", false, 0,
       "plovix: 2 findings in plovix.cfg; run plovix --check plovix.cfg to see them\r\n"},
      // The input's one finding (a control-file line over 119) is a note.
      {"a good run with only notes", "", false, 0, ""},
      {"a failed write", "", true, 1,
       "Kann Ausgabedatei netfile.ctl nicht schreiben!\r\n"
       "plovix: netfile.ctl: No space left on device\r\n"},
      {"an input that cannot be opened", "ttickcfg missing.cfg\r\n", false, 1,
       "Kann Eingabedatei missing.cfg nicht oeffnen!\r\n"
       "plovix: missing.cfg: No such file or directory\r\n"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"-q", "--quiet"}) {
      FakeFileSystem files;
      files.files["netfile.ctl"].failWrites = c.failWrites;
      Outcome outcome = runRealistic(&files, c.extra, {option});
      EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.name << " " << option;
      EXPECT_EQ(outcome.console, c.console) << c.name << " " << option;
      EXPECT_EQ(files.files.count(FakeFileSystem::kTerminal), 0u) << c.name << " " << option;
      if (c.exitStatus == 0) {
        EXPECT_EQ(files.files["netfile.ctl"].bytes, realistic("expected/netfile.ctl")) << c.name;
      }
    }
  }
}

// The lines of `text`, each without its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// German is the classic program's and the default, byte for byte; English
// changes the words of the lists' headings and footer and of the console,
// nothing else: every line keeps its length, every row its bytes.
TEST(SysopSettings, LanguageChangesOnlyTheWords) {
  struct Case {
    const char* name;
    std::string extra;
    bool english;
  };
  const Case cases[] = {
      {"no key", "", false},
      {"de", "language de\r\n", false},
      {"any case, blanks after it", "LANGUAGE De \r\n", false},
      {"en", "language en\r\n", true},
      {"EN", "Language EN\r\n", true},
  };
  const std::string lists[] = {"arealist.txt", "filearea.mec"};
  for (const Case& c : cases) {
    FakeFileSystem files;
    Outcome outcome = runRealistic(&files, c.extra);
    EXPECT_EQ(outcome.exitStatus, 0) << c.name;
    EXPECT_EQ(files.files["netfile.ctl"].bytes, realistic("expected/netfile.ctl")) << c.name;
    if (!c.english) {
      for (const std::string& list : lists) {
        EXPECT_EQ(files.files[list].bytes, realistic("expected/" + list)) << c.name << " " << list;
      }
      EXPECT_EQ(outcome.console.rfind(expectedBanner(), 0), 0u) << c.name;
      continue;
    }
    EXPECT_NE(outcome.console.find(" Converter TTick.CFG -> "), std::string::npos) << c.name;
    EXPECT_NE(outcome.console.find(" TTick input:   ttick.cfg "), std::string::npos) << c.name;
    EXPECT_EQ(outcome.console.find("Ausgabe"), std::string::npos) << c.name;
    for (const std::string& list : lists) {
      std::vector<std::string> english = linesOf(files.files[list].bytes);
      std::vector<std::string> german = linesOf(realistic("expected/" + list));
      ASSERT_EQ(english.size(), german.size()) << c.name << " " << list;
      size_t changed = 0;
      for (size_t i = 0; i < english.size(); ++i) {
        EXPECT_EQ(english[i].size(), german[i].size()) << c.name << " " << list << " " << i;
        if (english[i] != german[i]) ++changed;
      }
      // The title, the headings and the credit.
      EXPECT_EQ(changed, 3u) << c.name << " " << list;
      const std::string& bytes = files.files[list].bytes;
      for (const char* word :
           {"File areas", "No.", "Area tag", "Description", "Made with Plovix 1.3 - Freeware!"}) {
        EXPECT_NE(bytes.find(word), std::string::npos) << c.name << " " << list << " " << word;
      }
    }
  }
}

// An input that cannot be opened is told in the settings' language.
TEST(SysopSettings, EnglishErrorMessages) {
  FakeFileSystem files;
  Outcome outcome = runRealistic(&files, "language en\r\nttickcfg missing.cfg\r\n", {"-q"});
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console,
            "Cannot open input file missing.cfg\r\n"
            "plovix: missing.cfg: No such file or directory\r\n");
}

}  // namespace
}  // namespace plovix
