// The commit of a run's outputs, with a failure at each of its steps: the
// environment is faked, the commit rules are the program's own. After each
// case every output is old or every output is new, or the messages say
// exactly which file holds what.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/output_commit.h"
#include "support/capture_sink.h"
#include "support/fake_file_system.h"
#include "support/in_process_run.h"
#include "support/program_run.h"
#include "support/realistic_files.h"

namespace plovix {
namespace {

using Names = std::vector<std::string>;

// The order matters: the held lists of the cases below are matched to these names by index, so
// both have to run netfile.ctl, filearea.mec, arealist.txt.
const Names kOutputs = realisticOutputs();
// The names the status block is expected to show, the input first. The block is the same for the
// failing cases too, since their failures are told after it.
const Names kOpened = {"ttick.cfg", "netfile.ctl", "filearea.mec", "arealist.txt"};

// Keeps only the exit status and the error channel, which is compared as the console. The run
// works on the caller's object, so a test can look at the files and the log in it afterwards.
Outcome runWith(FakeFileSystem* files) {
  InProcessRun run = runInProcess(files);
  return {run.exitStatus, run.err};
}

// What an output holds after the run.
enum class Held { kOld, kNew, kAbsent, kDamaged };

// Tells the content by its bytes alone, not by whether the commit touched the file. An output
// given its new bytes before the run therefore counts as kNew even if it was left alone, and an
// empty or half-written one as kDamaged.
Held heldBy(FakeFileSystem& files, const std::string& output) {
  auto found = files.files.find(output);
  if (found == files.files.end()) return Held::kAbsent;
  if (found->second.bytes == "old " + output) return Held::kOld;
  if (found->second.bytes == realistic("expected/" + output)) return Held::kNew;
  return Held::kDamaged;
}

// One-letter names let the held lists below be read as columns, one for each output.
constexpr Held O = Held::kOld;
constexpr Held N = Held::kNew;

// One row of the failure table. The spoil member is a plain function pointer, so its lambda can
// capture nothing and has to do all its work through the file system it is handed.
struct CommitCase {
  const char* name;
  void (*spoil)(FakeFileSystem*);
  int exitStatus;
  std::vector<Held> held;  // of netfile.ctl, filearea.mec, arealist.txt
  Names messages;          // after the status block
};

const CommitCase kCases[] = {
    {"all renamed", [](FakeFileSystem*) {}, 0, {N, N, N}, {}},
    {"no staged file anywhere",
     [](FakeFileSystem* f) {
       f->failing = {"stage netfile.ctl", "stage elsewhere netfile.ctl"};
     },
     1,
     {O, O, O},
     {"Kann Ausgabedatei netfile.ctl nicht schreiben!",
      "plovix: netfile.ctl: Too many open files"}},
    {"staged in the temporary folder, copied in",
     [](FakeFileSystem* f) { f->failing = {"stage netfile.ctl"}; },
     0,
     {N, N, N},
     {}},
    {"attributes cannot be given: copied in",
     [](FakeFileSystem* f) { f->failing = {"attributes filearea.mec"}; },
     0,
     {N, N, N},
     {}},
    {"sync fails",
     [](FakeFileSystem* f) { f->failing = {"sync netfile.ctl"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei netfile.ctl nicht schreiben!", "plovix: netfile.ctl: Input/output error"}},
    {"no name for the staged file",
     [](FakeFileSystem* f) { f->failing = {"name arealist.txt"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: No space left on device"}},
    {"close of the staged file fails after its swap: all swapped back",
     [](FakeFileSystem* f) { f->failing = {"close filearea.mec"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei filearea.mec nicht schreiben!", "plovix: filearea.mec: Input/output error",
      "plovix: netfile.ctl: kept as it was", "plovix: filearea.mec: kept as it was",
      "plovix: arealist.txt: kept as it was"}},
    {"first swap fails",
     [](FakeFileSystem* f) { f->failing = {"exchange netfile.ctl"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei netfile.ctl nicht schreiben!",
      "plovix: netfile.ctl: Device or resource busy", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"last swap fails: the others are swapped back",
     [](FakeFileSystem* f) { f->failing = {"exchange arealist.txt"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: Device or resource busy", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"the old file cannot be marked before its swap: the first is swapped back",
     [](FakeFileSystem* f) { f->failing = {"mark filearea.mec"}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei filearea.mec nicht schreiben!",
      "plovix: filearea.mec: No space left on device", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"the folder cannot be synced after the renames: all swapped back",
     [](FakeFileSystem* f) { f->failing = {"sync folder ."}; },
     1,
     {O, O, O},
     {"Kann Ausgabedatei netfile.ctl nicht schreiben!", "plovix: netfile.ctl: Input/output error",
      "plovix: netfile.ctl: kept as it was", "plovix: filearea.mec: kept as it was",
      "plovix: arealist.txt: kept as it was"}},
    {"no swap on this file system: renamed",
     [](FakeFileSystem* f) { f->noExchange = true; },
     0,
     {N, N, N},
     {}},
    {"no swap, last rename fails: told as it is",
     [](FakeFileSystem* f) {
       f->noExchange = true;
       f->failing = {"rename arealist.txt"};
     },
     1,
     {N, N, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: Operation not permitted", "plovix: netfile.ctl: replaced",
      "plovix: filearea.mec: replaced", "plovix: arealist.txt: kept as it was"}},
    {"hard-linked output copied in",
     [](FakeFileSystem* f) { f->files["netfile.ctl"].links = 2; },
     0,
     {N, N, N},
     {}},
    {"copy fails before it began: the renames are swapped back",
     [](FakeFileSystem* f) {
       f->files["netfile.ctl"].links = 2;
       f->failing = {"copy netfile.ctl"};
     },
     1,
     {O, O, O},
     {"Kann Ausgabedatei netfile.ctl nicht schreiben!",
      "plovix: netfile.ctl: No space left on device", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"copy fails midway",
     [](FakeFileSystem* f) {
       f->files["filearea.mec"].mountRoot = true;
       f->failing = {"copy midway filearea.mec"};
     },
     1,
     {O, Held::kDamaged, O},
     {"Kann Ausgabedatei filearea.mec nicht schreiben!", "plovix: filearea.mec: Input/output error",
      "plovix: filearea.mec: partly written; the old content is lost",
      "plovix: netfile.ctl: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"second copy fails: the first copy stays",
     [](FakeFileSystem* f) {
       f->files["netfile.ctl"].owner = 0;
       f->files["arealist.txt"].links = 3;
       f->failing = {"copy arealist.txt"};
     },
     1,
     {N, O, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: No space left on device", "plovix: netfile.ctl: replaced",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"no room for the last copy: nothing replaced",
     [](FakeFileSystem* f) {
       for (const char* name : {"netfile.ctl", "filearea.mec", "arealist.txt"}) {
         f->files[name].links = 2;
       }
       f->failing = {"reserve arealist.txt"};
     },
     1,
     {O, O, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: No space left on device", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: kept as it was", "plovix: arealist.txt: kept as it was"}},
    {"a folder that takes no new file: every output copied in",
     [](FakeFileSystem* f) { f->folderReadOnly = true; },
     0,
     {N, N, N},
     {}},
    {"an output that already holds its new bytes is left as it is",
     [](FakeFileSystem* f) { f->files["filearea.mec"].bytes = realistic("expected/filearea.mec"); },
     0,
     {N, N, N},
     {}},
    {"a failed swap beside an unchanged output: told so",
     [](FakeFileSystem* f) {
       f->files["filearea.mec"].bytes = realistic("expected/filearea.mec");
       f->failing = {"exchange arealist.txt"};
     },
     1,
     {O, N, O},
     {"Kann Ausgabedatei arealist.txt nicht schreiben!",
      "plovix: arealist.txt: Device or resource busy", "plovix: netfile.ctl: kept as it was",
      "plovix: filearea.mec: unchanged", "plovix: arealist.txt: kept as it was"}},
    {"an unchanged output that would be copied is not touched",
     [](FakeFileSystem* f) {
       f->files["netfile.ctl"].bytes = realistic("expected/netfile.ctl");
       f->files["netfile.ctl"].links = 2;
       f->failing = {"copy netfile.ctl", "copy midway netfile.ctl"};
     },
     0,
     {N, N, N},
     {}},
};

TEST(OutputCommit, FailureAtEachStepLeavesEveryOutputOldOrTellsWhatHappened) {
  for (const CommitCase& c : kCases) {
    FakeFileSystem files = realisticFiles();
    c.spoil(&files);
    Outcome outcome = runWith(&files);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus) << c.name;
    EXPECT_EQ(outcome.console,
              expectedBanner() + expectedStatusBlock(kOpened) + withLineEnds(c.messages))
        << c.name;
    for (size_t i = 0; i < kOutputs.size(); ++i) {
      EXPECT_EQ(heldBy(files, kOutputs[i]), c.held[i]) << c.name << ": " << kOutputs[i];
    }
    // Nothing staged is left under a temporary name, and no output keeps
    // the mark it wore while it stood under one.
    for (const auto& file : files.files) {
      EXPECT_EQ(file.first.find(".tmp"), std::string::npos) << c.name << ": " << file.first;
      EXPECT_FALSE(file.second.marked) << c.name << ": " << file.first;
    }
  }
}

// A missing output is made only by the commit; when a later step fails it
// goes again, so the run leaves it missing.
TEST(OutputCommit, NewOutputOfAFailedCommitIsGoneAgain) {
  FakeFileSystem files = realisticFiles();
  // With no old file there is nothing to swap with, so going back means removing the new file. The
  // linked arealist.txt is copied last, which puts its failure after filearea.mec has been made.
  files.files.erase("filearea.mec");
  files.files["arealist.txt"].links = 2;
  files.failing = {"copy arealist.txt"};
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(heldBy(files, "netfile.ctl"), O);
  EXPECT_EQ(heldBy(files, "filearea.mec"), Held::kAbsent);
  EXPECT_EQ(heldBy(files, "arealist.txt"), O);
  // An output that was missing before is told with the same words as one whose old content stayed.
  EXPECT_NE(outcome.console.find("plovix: filearea.mec: kept as it was\r\n"), std::string::npos)
      << outcome.console;
}

// The room of the copies is reserved before anything is replaced; then the
// renames come, each swapped so that the old file stays, then the copies;
// the old files lose their last name only once all went well.
TEST(OutputCommit, RenamesComeBeforeCopies) {
  FakeFileSystem files = realisticFiles();
  files.files["netfile.ctl"].links = 2;
  EXPECT_EQ(runWith(&files).exitStatus, 0);
  // The log also records earlier steps, such as reading the settings, so the comparison starts at
  // the entry that opens the commit.
  auto first = std::find(files.log.begin(), files.log.end(), "hold signals");
  ASSERT_NE(first, files.log.end());
  // Though netfile.ctl is the first output, its copy comes last. Only the copied output has room
  // reserved. The range needs five entries from the marker on; whatever follows them is not
  // compared.
  EXPECT_EQ(Names(first, first + 5),
            (Names{"hold signals", "reserve netfile.ctl", "replace filearea.mec",
                   "replace arealist.txt", "copy netfile.ctl"}));
}

// The realistic files with an areas file and a number file as well, both
// empty before the run.
FakeFileSystem filesWithNumbers() {
  FakeFileSystem files = realisticFiles();
  files.files["plovix.cfg"].bytes += "ngareas areas.toml\r\nnumberfile numbers.txt\r\n";
  files.files["areas.toml"].bytes = "";
  files.files["numbers.txt"].bytes = "";
  return files;
}

// The steps of the commit in `files`' log: after the signals are held,
// before the first staged file is discarded or output closed.
Names commitSteps(const FakeFileSystem& files) {
  auto first = std::find(files.log.begin(), files.log.end(), "hold signals");
  if (first == files.log.end()) return {};
  auto last = std::find_if(first, files.log.end(), [](const std::string& step) {
    return step.rfind("close ", 0) == 0 || step.rfind("discard ", 0) == 0;
  });
  return Names(first + 1, last);
}

// The number file is recorded first, renamed or copied, and its folder
// synced before any other output shows a number; then the renames, then
// the copies; the areas file last of its method, right after the check of
// its old content; then each folder a name was made in is synced once.
TEST(OutputCommit, NumbersFirstAreasFileLastFoldersSyncedOnce) {
  struct Case {
    const char* name;
    void (*make)(FakeFileSystem*);
    Names steps;
  };
  const Case cases[] = {
      {"all renamed",
       [](FakeFileSystem*) {},
       {"replace numbers.txt", "sync folder .", "replace netfile.ctl", "replace filearea.mec",
        "replace arealist.txt", "replace areas.toml", "sync folder ."}},
      {"a new number file",
       [](FakeFileSystem* f) { f->files.erase("numbers.txt"); },
       {"replace numbers.txt", "sync folder .", "replace netfile.ctl", "replace filearea.mec",
        "replace arealist.txt", "replace areas.toml", "sync folder ."}},
      {"the number file copied",
       [](FakeFileSystem* f) { f->files["numbers.txt"].links = 2; },
       {"reserve numbers.txt", "copy numbers.txt", "replace netfile.ctl", "replace filearea.mec",
        "replace arealist.txt", "replace areas.toml", "sync folder ."}},
      {"the areas file and the control file copied",
       [](FakeFileSystem* f) {
         f->files["areas.toml"].links = 2;
         f->files["netfile.ctl"].links = 2;
       },
       {"reserve netfile.ctl", "reserve areas.toml", "replace numbers.txt", "sync folder .",
        "replace filearea.mec", "replace arealist.txt", "copy netfile.ctl", "copy areas.toml",
        "sync folder ."}},
      {"the last swap fails: put back, the number file last",
       [](FakeFileSystem* f) { f->failing = {"exchange areas.toml"}; },
       {"replace numbers.txt", "sync folder .", "replace netfile.ctl", "replace filearea.mec",
        "replace arealist.txt", "put back arealist.txt", "put back filearea.mec",
        "put back netfile.ctl", "sync folder .", "put back numbers.txt", "sync folder ."}},
      {"the number file copied, a swap fails: the number file stays new",
       [](FakeFileSystem* f) {
         f->files["numbers.txt"].links = 2;
         f->failing = {"exchange arealist.txt"};
       },
       {"reserve numbers.txt", "copy numbers.txt", "replace netfile.ctl", "replace filearea.mec",
        "put back filearea.mec", "put back netfile.ctl", "sync folder ."}},
  };
  for (const Case& c : cases) {
    FakeFileSystem files = filesWithNumbers();
    c.make(&files);
    runWith(&files);
    EXPECT_EQ(commitSteps(files), c.steps) << c.name;
  }
}

// The sysop edits the areas file in place during the run and keeps its
// size and time (as `cp -p` leaves them): the bytes, read again right
// before the areas file's turn, tell it. Every output already replaced is
// put back, and the sysop's bytes stay.
TEST(OutputCommit, AreasFileEditedKeepingSizeAndTimePutsEverythingBack) {
  const std::string old = "[[area]]\nname = \"9\"\ndivision = \"hub\"\n";
  const std::string edited = "[[area]]\nname = \"9\"\ndivision = \"HUB\"\n";
  FakeFileSystem files = filesWithNumbers();
  files.files["areas.toml"].bytes = old;
  files.files["areas.toml"].savedByOthers = edited;
  files.files["areas.toml"].savedKeepsTime = true;
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.console.find("Kann Ausgabedatei areas.toml nicht schreiben!\r\n"
                                 "plovix: areas.toml: changed during the run; nothing replaced\r\n"
                                 "plovix: netfile.ctl: kept as it was\r\n"
                                 "plovix: filearea.mec: kept as it was\r\n"
                                 "plovix: arealist.txt: kept as it was\r\n"
                                 "plovix: areas.toml: kept as it was\r\n"
                                 "plovix: numbers.txt: kept as it was\r\n"),
            std::string::npos)
      << outcome.console;
  EXPECT_EQ(files.files["areas.toml"].bytes, edited);
  for (const std::string& output : kOutputs) {
    EXPECT_EQ(heldBy(files, output), O) << output;
  }
  EXPECT_EQ(files.files["numbers.txt"].bytes, "");
  EXPECT_EQ(
      commitSteps(files),
      (Names{"replace numbers.txt", "sync folder .", "replace netfile.ctl", "replace filearea.mec",
             "replace arealist.txt", "put back arealist.txt", "put back filearea.mec",
             "put back netfile.ctl", "sync folder .", "put back numbers.txt", "sync folder ."}));
}

// An output whose new bytes are its old ones is neither swapped nor copied:
// its file, inode and time stay.
TEST(OutputCommit, UnchangedOutputIsLeftOutOfTheCommit) {
  FakeFileSystem files = realisticFiles();
  files.files["filearea.mec"].bytes = realistic("expected/filearea.mec");
  // An arbitrary mark: a staged file put in its place would not carry this number, so finding it
  // again shows that the file itself stayed.
  files.files["filearea.mec"].inode = 77;
  EXPECT_EQ(runWith(&files).exitStatus, 0);
  EXPECT_EQ(files.files["filearea.mec"].inode, 77u);
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "replace filearea.mec"), 0);
  // The counterpart to the zero above: it shows that the log does record replacements under this
  // wording, so the zero isn't just a misspelt entry.
  EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "replace netfile.ctl"), 1);
}

// What a stopped run left beside an output is removed by the next run,
// which tells it, in its log too; a quiet run too, since a stopped run is
// news for a log. One that cannot be removed is told with the reason, and
// so is the old file of an output the commit could not remove; --check
// tells what a run could not remove.
TEST(OutputCommit, LeftoversAreToldRemovedOrNot) {
  FakeFileSystem files = realisticFiles();
  files.files["plovix.cfg"].bytes += "logfile plovix.log\r\n";
  files.leftovers["filearea.mec"] = {"./.filearea.mec.AbC123", "./.filearea.mec.Kept01"};
  files.failing = {"remove ./.filearea.mec.Kept01", "remove netfile.ctl"};
  InProcessRun run = runInProcess(&files, {"-q"});
  EXPECT_EQ(run.exitStatus, 0);
  const std::string told[] = {
      "./.filearea.mec.AbC123: removed: a temporary file left by a run that was stopped",
      "./.filearea.mec.Kept01: not removed: a temporary file left by a run that was stopped "
      "(Operation not permitted)",
      "./.netfile.ctl.tmp: not removed: the old netfile.ctl this run replaced (Operation not "
      "permitted); a later run removes it",
  };
  EXPECT_EQ(run.err,
            "plovix: " + told[0] + "\r\nplovix: " + told[1] + "\r\nplovix: " + told[2] + "\r\n");
  for (const std::string& line : told) {
    EXPECT_NE(files.files["plovix.log"].bytes.find(line), std::string::npos)
        << line << "\n"
        << files.files["plovix.log"].bytes;
  }
  EXPECT_EQ(heldBy(files, "netfile.ctl"), N);
  EXPECT_EQ(files.files["./.netfile.ctl.tmp"].bytes, "old netfile.ctl");
  EXPECT_EQ(files.leftovers["filearea.mec"], Names{"./.filearea.mec.Kept01"});

  files = realisticFiles();
  files.folderReadOnly = true;
  files.leftovers["filearea.mec"] = {"./.filearea.mec.Kept01"};
  InProcessRun check = runInProcess(&files, {"--check"});
  EXPECT_NE(check.out.find("  leftover        ./.filearea.mec.Kept01: a run could not remove it "
                           "(Permission denied): a temporary file left by a run that was "
                           "stopped\n"),
            std::string::npos)
      << check.out;
}

// Another run holds the lock of the output folders: the run waits, then
// opens no output. A lock lost before the commit (its file removed) stops
// the run with nothing replaced.
TEST(OutputCommit, OutputsLockedByAnotherRunStopTheRunBeforeAnyOutput) {
  FakeFileSystem files = realisticFiles();
  files.lock = LockOutcome::kBusy;
  Outcome outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_EQ(outcome.console, expectedBanner() + expectedStatusBlock({"ttick.cfg"}) +
                                 "plovix: .: another run writing here held its lock for 60 "
                                 "seconds; nothing replaced\r\n");
  EXPECT_EQ(files.log, (Names{"read plovix.cfg", "read ttick.cfg"}));

  // Where no lock can be taken at all, the run goes on.
  files = realisticFiles();
  files.lock = LockOutcome::kUnlockable;
  EXPECT_EQ(runWith(&files).exitStatus, 0);
  EXPECT_EQ(heldBy(files, "netfile.ctl"), N);

  files = realisticFiles();
  files.lockLost = Status::failure("the lock file was removed");
  outcome = runWith(&files);
  EXPECT_EQ(outcome.exitStatus, 1);
  EXPECT_NE(outcome.console.find("plovix: netfile.ctl: the lock file was removed\r\n"),
            std::string::npos)
      << outcome.console;
  EXPECT_EQ(heldBy(files, "netfile.ctl"), O);
}

// Which outputs a rename would change, and so are copied into.
TEST(OutputCommit, ChoosesCopyWhereARenameWouldChangeTheFile) {
  // A row may change the place, the user or both, because the choice depends on how they relate.
  // The reason is empty where no copy is chosen.
  struct Case {
    const char* name;
    void (*make)(OutputPlace*, ProcessUser*);
    CommitMethod method;
    const char* why;
  };
  const Case cases[] = {
      {"own file", [](OutputPlace*, ProcessUser*) {}, CommitMethod::kRename, ""},
      {"missing file", [](OutputPlace* p, ProcessUser*) { p->kind = OutputPlace::Kind::kMissing; },
       CommitMethod::kRename, ""},
      {"stream", [](OutputPlace* p, ProcessUser*) { p->kind = OutputPlace::Kind::kStream; },
       CommitMethod::kStream, ""},
      {"mounted on its own", [](OutputPlace* p, ProcessUser*) { p->mountRoot = true; },
       CommitMethod::kCopy, "it is mounted on its own"},
      {"two names", [](OutputPlace* p, ProcessUser*) { p->links = 2; }, CommitMethod::kCopy,
       "it has more than one name"},
      {"another user's file in a sticky folder",
       [](OutputPlace* p, ProcessUser*) {
         // The folder's owner is changed too, since the owner of a sticky folder may rename other
         // users' files in it. Owner 7 alone would give "another user owns it", so this row also
         // fixes which reason is told when both apply.
         p->folderSticky = true;
         p->owner = 7;
         p->folderOwner = 0;
       },
       CommitMethod::kCopy, "another user's file in a folder only owners may rename in"},
      {"another user's file, root",
       [](OutputPlace* p, ProcessUser* u) {
         // Privilege outweighs the foreign owner: the same owner 7 without it leads to a copy in
         // the next row.
         p->folderSticky = true;
         p->owner = 7;
         u->privileged = true;
       },
       CommitMethod::kRename, ""},
      {"another user's file", [](OutputPlace* p, ProcessUser*) { p->owner = 7; },
       CommitMethod::kCopy, "another user owns it"},
      {"another group", [](OutputPlace* p, ProcessUser*) { p->group = 7; }, CommitMethod::kCopy,
       "its group is none of this user's"},
      {"one of the user's groups",
       [](OutputPlace* p, ProcessUser* u) {
         // The group is as foreign as in the row before, but the user's groups are now 1000 and 7,
         // so a new file can be given it and a rename will do.
         p->group = 7;
         u->groups.push_back(7);
       },
       CommitMethod::kRename, ""},
      {"foreign attributes", [](OutputPlace* p, ProcessUser*) { p->otherAttributes = true; },
       CommitMethod::kCopy, "it carries attributes a new file cannot be given"},
  };
  for (const Case& c : cases) {
    // The starting point is a file that can simply be renamed: user, group and folder owner are
    // all 1000. Each row then departs from it, so its result comes from that change alone.
    OutputPlace place;
    place.kind = OutputPlace::Kind::kRegular;
    place.folder = "/srv/bbs";
    place.owner = 1000;
    place.group = 1000;
    place.folderOwner = 1000;
    ProcessUser user;
    user.uid = 1000;
    user.groups = {1000};
    c.make(&place, &user);
    // The staging folder equals the output's own folder here; a different one would force a copy
    // and hide what the row is about.
    CommitChoice choice = chooseCommitMethod(place, "/srv/bbs", user);
    EXPECT_EQ(choice.method, c.method) << c.name;
    EXPECT_EQ(choice.why, c.why) << c.name;
  }
  // Staged in another folder, a file can only be copied in.
  OutputPlace place;
  // A missing file is renamed into place when staged beside it, as the table shows, so the copy
  // here comes from staging in /tmp.
  place.kind = OutputPlace::Kind::kMissing;
  place.folder = "/srv/bbs";
  // The text of this failure is carried into the reason, where it appears in brackets.
  place.folderWrite = Status::failure("Permission denied");
  CommitChoice choice = chooseCommitMethod(place, "/tmp", ProcessUser());
  EXPECT_EQ(choice.method, CommitMethod::kCopy);
  EXPECT_EQ(choice.why, "its folder takes no new files (Permission denied)");
}

}  // namespace
}  // namespace plovix
