// The one preparation the run and --check share: for each case of files,
// the state of every planned output after a run's preparation and after a
// rehearsal, which must agree as far as the run got; the rehearsal goes on
// past a failure, removes nothing and writes nothing.
#include "run/run_preparation.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_file_system.h"

namespace plovix {
namespace {

using States = std::vector<std::string>;

constexpr const char* kInput = "Area OS2UTIL /srv/files/os2util/ OS/2 utilities\r\n";

// How the output was opened and its old content read, as a run sees it.
std::string openingState(const PreparedOutput& output) {
  const std::string& name = output.file.name;
  if (output.off) return name + " off";
  if (output.terminal) return name + " terminal";
  if (!output.opened.ok()) return name + " not opened: " + output.opened.reason();
  if (!output.oldRead.ok()) return output.oldReadWhere() + " unusable: " + output.oldRead.reason();
  return name + " open";
}

// The opening, then what staging gave and which leftovers were met.
std::string fullState(const PreparedOutput& output) {
  std::string state = openingState(output);
  if (output.file.staged) state += ", staged";
  if (!output.file.failure.ok()) state += ", not staged: " + output.file.failure.reason();
  if (!output.leftovers.empty()) state += ", leftovers " + std::to_string(output.leftovers.size());
  return state;
}

struct Case {
  const char* name;
  std::string settings;
  std::function<void(FakeFileSystem*)> setUp;  // beyond plovix.cfg and ttick.cfg
  bool ready;                                  // a run goes on to convert
  States rehearsed;   // every planned output after the rehearsal, fullState
  size_t runReached;  // how many outputs the run's preparation reached
};

const char* const kAll =
    "fileareactl a.ctl\nmeccalist a.mec\nasciilist CON\nngareas areas.toml\nnumberfile nr.txt\n";

std::vector<Case> cases() {
  auto nothing = [](FakeFileSystem*) {};
  return {
      {"every output opens",
       kAll,
       [](FakeFileSystem* fs) { fs->files["areas.toml"].bytes = "[[area]]\nname = \"x\"\n"; },
       true,
       {"a.ctl open, staged", "a.mec open, staged", "CON terminal", "areas.toml open, staged",
        "nr.txt open, staged"},
       5},
      {"an output turned off",
       "meccalist none\nasciilist a.txt\n",
       nothing,
       true,
       {"netfile.ctl open, staged", "none off", "a.txt open, staged"},
       3},
      {"a name given twice",
       "fileareactl a.ctl\nmeccalist a.ctl\nasciilist a.txt\n",
       nothing,
       false,
       {"a.ctl open, staged", "a.ctl not opened: is the same file as a.ctl", "a.txt open, staged"},
       2},
      {"the input as an output",
       "fileareactl ttick.cfg\nasciilist a.txt\n",
       nothing,
       false,
       {"ttick.cfg not opened: is the same file as ttick.cfg", "filearea.mec open, staged",
        "a.txt open, staged"},
       1},
      // The lookup reads no further than the cut name: the ASCII list is the default.
      {"a name too long",
       "fileareactl " + std::string(300, 'n') + "\nasciilist a.txt\n",
       nothing,
       false,
       {std::string(SettingsFile::kRestRoom - 1, 'n') + " not opened: name longer than 254 "
                                                        "characters",
        "filearea.mec open, staged", "CON terminal"},
       1},
      {"a number file refused at a line",
       kAll,
       [](FakeFileSystem* fs) { fs->files["nr.txt"].bytes = "OS2UTIL seven\n"; },
       false,
       {"a.ctl open, staged", "a.mec open, staged", "CON terminal", "areas.toml open, staged",
        "nr.txt:1 unusable: \"seven\" is not a number, staged"},
       5},
      {"an areas file refused at a line",
       "ngareas areas.toml\nasciilist a.txt\n",
       [](FakeFileSystem* fs) {
         fs->files["areas.toml"].bytes = "[[area]]\nname = \"9\"\ndivision = 'tick'\n";
       },
       false,
       {"netfile.ctl open, staged", "filearea.mec open, staged", "a.txt open, staged",
        "areas.toml:3 unusable: the division of an [[area]] table is not a string in double "
        "quotes; Plovix cannot tell whose area it is, staged"},
       4},
      {"leftovers of a stopped run",
       "asciilist a.txt\n",
       [](FakeFileSystem* fs) {
         fs->leftovers["a.txt"] = {"a.txt.old1", "a.txt.old2"};
       },
       true,
       {"netfile.ctl open, staged", "filearea.mec open, staged", "a.txt open, staged, leftovers 2"},
       3},
      {"a file that cannot be staged",
       "asciilist a.txt\n",
       [](FakeFileSystem* fs) {
         fs->failing = {"stage a.txt", "stage elsewhere a.txt"};
       },
       true,
       {"netfile.ctl open, staged", "filearea.mec open, staged",
        "a.txt open, not staged: Too many open files"},
       3},
      {"a division key the revival refuses",
       "ngdivision 1tick\nasciilist a.txt\n",
       nothing,
       false,
       {"netfile.ctl open, staged", "filearea.mec open, staged", "a.txt open, staged"},
       0},
      {"a missing input",
       "ttickcfg gone.cfg\nasciilist a.txt\n",
       nothing,
       false,
       {"netfile.ctl open, staged", "filearea.mec open, staged", "a.txt open, staged"},
       0},
  };
}

// A fake file system with the case's files.
void setUpFiles(const Case& c, FakeFileSystem* fs) {
  fs->files["plovix.cfg"].bytes = c.settings;
  fs->files["ttick.cfg"].bytes = kInput;
  c.setUp(fs);
}

TEST(RunPreparation, RunAndRehearsalFindTheSameStates) {
  for (const Case& c : cases()) {
    FakeFileSystem rehearsalFiles;
    setUpFiles(c, &rehearsalFiles);
    RunPreparation rehearsal(&rehearsalFiles, PreparationMode::kRehearsal, false);
    EXPECT_EQ(rehearsal.prepare("plovix.cfg", nullptr), c.ready) << c.name;
    States rehearsed;
    for (const PreparedOutput& output : rehearsal.outputs()) rehearsed.push_back(fullState(output));
    EXPECT_EQ(rehearsed, c.rehearsed) << c.name;

    FakeFileSystem runFiles;
    setUpFiles(c, &runFiles);
    RunPreparation run(&runFiles, PreparationMode::kRun, false);
    EXPECT_EQ(run.prepare("plovix.cfg", nullptr), c.ready) << c.name;
    ASSERT_EQ(run.outputs().size(), c.runReached) << c.name;
    for (size_t i = 0; i < run.outputs().size(); ++i) {
      EXPECT_EQ(openingState(run.outputs()[i]), openingState(rehearsal.outputs()[i]))
          << c.name << ", output " << i;
      // Only a run that goes on stages its outputs, as the rehearsal does.
      if (c.ready) {
        EXPECT_EQ(fullState(run.outputs()[i]), fullState(rehearsal.outputs()[i])) << c.name;
      }
    }
    // The rehearsal leaves what stopped runs left; a run removes it.
    FakeFileSystem before;
    setUpFiles(c, &before);
    for (const auto& leftovers : before.leftovers) {
      EXPECT_EQ(rehearsalFiles.leftovers[leftovers.first], leftovers.second) << c.name;
      EXPECT_TRUE(runFiles.leftovers[leftovers.first].empty()) << c.name;
    }
    // Nor does the rehearsal change any file.
    for (const std::string& step : rehearsalFiles.log) {
      EXPECT_TRUE(step.rfind("read ", 0) == 0 || step.rfind("write ", 0) == 0 ||
                  step.rfind("stage ", 0) == 0 || step.rfind("close ", 0) == 0)
          << c.name << ": " << step;
    }
  }
}

// What the outputs' line ends are, read once from the settings.
TEST(RunPreparation, LineEndsOfTheOutputs) {
  FakeFileSystem files;
  files.files["plovix.cfg"].bytes = "lineend lf\n" + std::string(kAll);
  files.files["ttick.cfg"].bytes = kInput;
  RunPreparation run(&files, PreparationMode::kRun, false);
  ASSERT_TRUE(run.prepare("plovix.cfg", nullptr));
  std::vector<LineEnd> ends;
  for (const PreparedOutput& output : run.outputs()) ends.push_back(output.lineEnd);
  // The terminal keeps CR LF whatever the files get.
  EXPECT_EQ(ends, (std::vector<LineEnd>{LineEnd::kLf, LineEnd::kLf, LineEnd::kCrLf, LineEnd::kLf,
                                        LineEnd::kLf}));
}

// Another run holds the output folders' lock: a run waits, then opens no
// output; the rehearsal only looks and goes on.
TEST(RunPreparation, OutputsLockedByAnotherRun) {
  for (PreparationMode mode : {PreparationMode::kRun, PreparationMode::kRehearsal}) {
    bool rehearsal = mode == PreparationMode::kRehearsal;
    FakeFileSystem files;
    files.files["plovix.cfg"].bytes = "asciilist a.txt\n";
    files.files["ttick.cfg"].bytes = kInput;
    files.lock = LockOutcome::kBusy;
    RunPreparation preparation(&files, mode, false);
    EXPECT_EQ(preparation.prepare("plovix.cfg", nullptr), rehearsal);
    EXPECT_EQ(preparation.lock().outcome, LockOutcome::kBusy);
    EXPECT_EQ(preparation.outputs().size(), rehearsal ? 3u : 0u);
    if (!rehearsal) {
      EXPECT_EQ(files.log, (std::vector<std::string>{"read plovix.cfg", "read ttick.cfg"}));
    }
  }
}

}  // namespace
}  // namespace plovix
