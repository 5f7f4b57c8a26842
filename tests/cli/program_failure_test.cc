// Runs the whole program over files held in memory, so that reads can fail
// after a good start and writes, the last flush or closes can fail on
// demand: failures no ordinary file produces when a test wants them.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/capture_sink.h"
#include "support/fake_file_system.h"
#include "support/in_process_run.h"
#include "support/program_run.h"
#include "support/realistic_files.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

// The tests below loop over these names. In the failure tests each file is expected to hold "old "
// and its own name afterwards, for example "old netfile.ctl", which is how an output that was not
// replaced is recognised.
const Names kOutputs = realisticOutputs();

// The offset just behind the first occurrence of `text` in `bytes`.
size_t offsetAfter(const std::string& bytes, const std::string& text) {
  size_t at = bytes.find(text);
  // Without the throw, npos plus the length would wrap round to a small number: for the 14 bytes
  // of "[PM and VIO]" and its line end it would be 13. The read would then fail near the start of
  // the input, and the test would check another case than it says.
  if (at == std::string::npos) throw std::runtime_error("fixture lacks " + text);
  return at + text.size();
}

// Carries a rule for all tests of this file: whatever fails, standard output stays empty. The
// caller keeps the file system, so it can look at the log and the contents after the run.
Outcome runWith(FakeFileSystem* files) {
  InProcessRun run = runInProcess(files);
  EXPECT_EQ(run.out, "");
  return {run.exitStatus, run.err};
}

// In the order of the status block, input first and then the three outputs. The settings file is
// not among them.
const Names kRealisticNames = {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"};

// Compares the whole log, so an extra, missing or moved step fails. All outputs are staged before
// signals are held, and no replacement comes before that; the folder is synced after the last one.
// The first "close netfile.ctl" ends the reading of the old file, the second belongs to the
// closing in reverse order.
TEST(ProgramFailure, ReadsSettingsOnceReplacesOutputsAfterTheRunAndClosesInReverse) {
  FakeFileSystem files = realisticFiles();
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames));
  // The old control file is read through once for its count of areas,
  // right after it was opened for writing.
  EXPECT_EQ(files.log, (Names{"read plovix.cfg",      "read ttick.cfg",       "write netfile.ctl",
                              "read netfile.ctl",     "close netfile.ctl",    "write filearea.mec",
                              "write arealist.txt",   "stage netfile.ctl",    "stage filearea.mec",
                              "stage arealist.txt",   "hold signals",         "replace netfile.ctl",
                              "replace filearea.mec", "replace arealist.txt", "sync folder .",
                              "close arealist.txt",   "close filearea.mec",   "close netfile.ctl",
                              "close ttick.cfg",      "close plovix.cfg"}));
  for (const std::string& output : kOutputs) {
    EXPECT_EQ(files.files[output].bytes, realistic("expected/" + output)) << output;
  }
}

// A settings file or input that cannot be read ends the run before any
// output is opened, with the reason on the next line.
TEST(ProgramFailure, SettingsOrInputThatCannotBeReadEndTheRunAtOnce) {
  // The lambdas in the table capture nothing, which is what lets them convert to the plain
  // function pointer. The log is compared whole, so a single "write" entry would fail the case.
  struct Case {
    const char* name;
    void (*spoil)(FakeFileSystem*);
    std::string messages;
    Names log;
  };
  // The place of the failure chooses the message: a settings file failing at byte 0 counts as not
  // opened, at byte 40 as not read. The size row is one byte past the limit, 16777217 bytes of
  // which the added ones are spaces. A missing file has no close entry, as nothing was opened.
  const Case cases[] = {
      {"settings file whose first read fails",
       [](FakeFileSystem* f) { f->files["plovix.cfg"].failReadsFrom = 0; },
       "Cannot open config file plovix.cfg\r\nplovix: plovix.cfg: Input/output error\r\n",
       {"read plovix.cfg", "close plovix.cfg"}},
      {"settings file whose later read fails",
       [](FakeFileSystem* f) { f->files["plovix.cfg"].failReadsFrom = 40; },
       "Cannot read config file plovix.cfg\r\nplovix: plovix.cfg: Input/output error\r\n",
       {"read plovix.cfg", "close plovix.cfg"}},
      {"settings file larger than 16 MiB",
       [](FakeFileSystem* f) { f->files["plovix.cfg"].bytes.resize(16 * 1024 * 1024 + 1, ' '); },
       "Cannot read config file plovix.cfg\r\nplovix: plovix.cfg: larger than 16 MiB\r\n",
       {"read plovix.cfg", "close plovix.cfg"}},
      {"missing settings file",
       [](FakeFileSystem* f) { f->files.erase("plovix.cfg"); },
       "Cannot open config file plovix.cfg\r\nplovix: plovix.cfg: No such file or directory\r\n",
       {"read plovix.cfg"}},
      {"input whose first read fails",
       [](FakeFileSystem* f) { f->files["ttick.cfg"].failReadsFrom = 0; },
       "Kann Eingabedatei ttick.cfg nicht oeffnen!\r\nplovix: ttick.cfg: Input/output error\r\n",
       {"read plovix.cfg", "read ttick.cfg"}},
  };
  for (const Case& c : cases) {
    // Made anew for each case, because spoil changes the files and the run adds to the log.
    FakeFileSystem files = realisticFiles();
    c.spoil(&files);
    Outcome outcome = runWith(&files);
    EXPECT_EQ(outcome.exitStatus, 1) << c.name;
    EXPECT_EQ(outcome.console, expectedBanner() + c.messages) << c.name;
    EXPECT_EQ(files.log, c.log) << c.name;
    for (const std::string& output : kOutputs) {
      EXPECT_EQ(files.files[output].bytes, "old " + output) << c.name << ": " << output;
    }
  }
}

// An output that fails is told after the run with its reason; no output is
// replaced then, so every one keeps its old content.
TEST(ProgramFailure, FailedOutputLeavesEveryOutputAsItWas) {
  struct Case {
    const char* name;
    void (*spoil)(FakeFileSystem*);
    const char* failed;  // the output that is reported
    const char* reason;
  };
  // Two rows fail while writing, the third only when the finished list is to be made durable. By
  // then the other two outputs have met no failure of their own, and they must still stay as they
  // were.
  const Case cases[] = {
      {"control file write fails",
       [](FakeFileSystem* f) { f->files["netfile.ctl"].failWrites = true; }, "netfile.ctl",
       "No space left on device"},
      {"MECCA list write fails",
       [](FakeFileSystem* f) { f->files["filearea.mec"].failWrites = true; }, "filearea.mec",
       "No space left on device"},
      {"ASCII list cannot be made durable",
       [](FakeFileSystem* f) { f->files["arealist.txt"].failFinish = true; }, "arealist.txt",
       "No space left on device"},
  };
  for (const Case& c : cases) {
    FakeFileSystem files = realisticFiles();
    c.spoil(&files);
    Outcome outcome = runWith(&files);
    EXPECT_EQ(outcome.exitStatus, 1) << c.name;
    // The status block names all three outputs even though one fails: opening succeeded, and the
    // failure is told only behind the block.
    EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                   "Kann Ausgabedatei " + c.failed + " nicht schreiben!\r\n" +
                                   "plovix: " + c.failed + ": " + c.reason + "\r\n")
        << c.name;
    for (const std::string& output : kOutputs) {
      EXPECT_EQ(files.files[output].bytes, "old " + output) << c.name << ": " << output;
    }
    // In a good run this entry stands between the last stage and the first replace. Its absence
    // shows that the replacing was never begun, which the unchanged contents alone would not.
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "hold signals"), 0) << c.name;
  }
}

TEST(ProgramFailure, InputThatFailsLaterKeepsTheOldOutputs) {
  FakeFileSystem files = realisticFiles();
  FakeFile& input = files.files["ttick.cfg"];
  // The offset is looked up in the fixture's own text, so the failure stays behind that line when
  // the fixture grows. The file opens well and yields its start, hence "nicht lesen" in the
  // message and a complete status block.
  input.failReadsFrom = offsetAfter(input.bytes, "[PM and VIO]\r\n");
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                 "Kann Eingabedatei ttick.cfg nicht lesen!\r\n"
                                 "plovix: ttick.cfg: Input/output error\r\n");
  for (const std::string& output : kOutputs) {
    EXPECT_EQ(files.files[output].bytes, "old " + output) << output;
  }
  // Nothing else in the log would tell a discarded output from one that was merely left
  // unreplaced. Exactly one entry is expected, so discarding twice fails too.
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "discard netfile.ctl"), 1);
}

// Spoils the input and all three outputs in one run. The control file is spoiled last here but
// must be told right after the input, so the order of the messages cannot come from the order of
// this setup. The reasons differ as well: the failed close gives an input/output error, the failed
// writes a full device.
TEST(ProgramFailure, SeveralFailuresAreToldInTheOrderTheFilesWereOpened) {
  FakeFileSystem files = realisticFiles();
  FakeFile& input = files.files["ttick.cfg"];
  input.failReadsFrom = offsetAfter(input.bytes, "[PM and VIO]\r\n");
  files.files["filearea.mec"].failWrites = true;
  files.files["arealist.txt"].failWrites = true;
  files.files["netfile.ctl"].failClose = true;
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock(kRealisticNames) +
                                 withLineEnds({"Kann Eingabedatei ttick.cfg nicht lesen!",
                                               "plovix: ttick.cfg: Input/output error",
                                               "Kann Ausgabedatei netfile.ctl nicht schreiben!",
                                               "plovix: netfile.ctl: Input/output error",
                                               "Kann Ausgabedatei filearea.mec nicht schreiben!",
                                               "plovix: filearea.mec: No space left on device",
                                               "Kann Ausgabedatei arealist.txt nicht schreiben!",
                                               "plovix: arealist.txt: No space left on device"}));
}

}  // namespace
}  // namespace plovix
