#ifndef PLOVIX_RUN_RUN_PREPARATION_H_
#define PLOVIX_RUN_RUN_PREPARATION_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "echolist/echo_descriptions.h"
#include "os/env.h"
#include "run/number_file.h"
#include "run/old_areas_file.h"
#include "run/output_commit.h"
#include "run/output_opening.h"
#include "run/run_files.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "text/output_line.h"

namespace plovix {

// How long a run waits for another run that writes in the same folders.
constexpr int kLockWaitSeconds = 60;

// What a preparation is for.
enum class PreparationMode {
  // A run: waits for the lock, stops at the first failure, removes what
  // stopped runs left.
  kRun,
  // --check: takes the lock only if it is free, goes on past every failure
  // so that all of them can be told, removes nothing and writes nothing.
  kRehearsal,
  // --list-files: finds the files a run would read and the places of those
  // it would write, and opens no output.
  kListFiles,
};

// One planned output as the preparation left it.
struct PreparedOutput {
  const PlanEntry* entry = nullptr;
  // Its name, what stands there, the open file or stream, the staged file;
  // `file.failure` tells why it could not be staged (later: written).
  StagedOutput file;
  Status opened;          // why it cannot be opened; ok when it is open
  Status oldRead;         // why its old content (areas, number file) cannot be used, at its line
  bool off = false;       // named "none": neither opened nor written
  bool terminal = false;  // the console device: a stream, never staged
  LineEnd lineEnd = LineEnd::kCrLf;  // of the lines written to it
  std::vector<Leftover> leftovers;   // of stopped runs: removed by a run, found by --check
  bool unchanged = false;            // set by --check once written: its new bytes are its old

  // Whether a run goes on with it: open, and its old content usable.
  bool ready() const { return !off && opened.ok() && oldRead.ok(); }
  // "NAME:LINE" of the old content's line at fault, else the name.
  std::string oldReadWhere() const { return oldRead.where(file.name); }
};

// One echo list as the preparation read it.
struct PreparedEchoList {
  std::string name;
  Status read;  // why it could not be opened or read whole; ok when it was
};

// Told what the preparation has just done, so that a run can show it while
// it goes on (a lock may be waited for); --check tells everything at its end.
class PreparationObserver {
 public:
  virtual ~PreparationObserver() = default;
  // The settings file was read whole, or could not be: before the lock.
  virtual void settingsRead() = 0;
  // The input is open and its first bytes read.
  virtual void inputOpened() = 0;
  // The echo list `list` was read whole.
  virtual void echoListRead(const PreparedEchoList& list) = 0;
  // `output` is open, its old content read, or it is turned off.
  virtual void outputOpened(const PreparedOutput& output) = 0;
};

// Everything a run does before the first area is converted, done once for
// the run and for --check: reads the settings, makes the plan, opens the
// input, reads the echo lists, locks the output folders, opens every
// output, reads the old areas and number files, and stages each output.
// Each file's state is kept for the caller.
class RunPreparation {
 public:
  // Files opened through `env`; `openTerminal`: a run that shows the table
  // on the terminal opens the controlling terminal for it.
  RunPreparation(Env* env, PreparationMode mode, bool openTerminal)
      : env_(env), mode_(mode), openTerminal_(openTerminal) {}

  // Prepares the run with the settings file `settingsName`, telling
  // `observer` (when set) each step. True when a run goes on to convert:
  // every file open and every old content usable (a staging that failed is
  // the output's own failure). A run stops at the first failure; a
  // rehearsal goes through every file.
  bool prepare(const std::string& settingsName, PreparationObserver* observer);

  const std::string& settingsName() const { return settingsName_; }
  // How reading the settings file went, and why it failed.
  SettingsRead settingsRead() const { return settingsRead_; }
  const Status& settingsStatus() const { return settingsStatus_; }
  // The settings, null when they could not be read.
  SettingsFile* settings() const { return settings_.get(); }
  // The settings file, held open to the end of the run; null when not read.
  OpenFile* settingsFile() const { return settingsFile_.get(); }
  // The log the settings name, and why a run may not write it (a run as
  // root that would reach it through another user's place): ok otherwise.
  const FileName& logFile() const { return logFile_; }
  const Status& logPlace() const { return logPlace_; }
  // A run's log, opened once: right after the input, so that a signal
  // that stops the run from then on is told there; else, for a run that
  // stopped before, at its end. Never when it is one of the run's files,
  // which appending would damage. Only a run opens it.
  void openLog();
  // The log opened, null when there is none or it cannot be written.
  LogFile* log() const { return log_.get(); }
  // Why the log the settings name cannot be written; ok otherwise.
  const Status& logStatus() const { return logStatus_; }
  // Why a run could not write the log the settings name, found without
  // writing it (for --check); ok when it could or there is none.
  Status logAppendable() const;
  // What taking the lock of the output folders gave.
  const LockResult& lock() const { return lock_; }
  // Whether the run still holds that lock, just before the commit: a lock
  // file removed or replaced meanwhile would have let another run in.
  Status lockStillHeld() const;
  // The ngdivision line, read once.
  const NgDivisionSetting& division() const { return runSettings_.division; }
  const RunPlan& plan() const { return plan_; }
  // The input as opened; areas() is null when it cannot be read.
  InputFile& input() { return input_; }
  // The echo lists reached, in the plan's order, and what they give.
  const std::vector<PreparedEchoList>& echoLists() const { return echoLists_; }
  // The first echo list that could not be read, or null.
  const PreparedEchoList* failedEchoList() const;
  // Their descriptions, a list for each of echoLists(); null without lists.
  const EchoDescriptions* echoDescriptions() const { return echoDescriptions_.get(); }
  // Each planned output that was reached, in the plan's order.
  std::vector<PreparedOutput>& outputs() { return outputs_; }
  // The settings file, the input's files and the outputs: no other file
  // the run writes (its log) may be one of them.
  const std::vector<EarlierFile>& earlier() const { return earlier_; }
  // The areas file and the number file as read, when they are written.
  const OldAreasFile& oldAreas() const { return oldAreas_; }
  const OldNumberFile& oldNumbers() const { return oldNumbers_; }
  // The FileArea blocks of the old control file, read when the drop of
  // areas is checked; empty when it is no regular file or not read.
  const std::optional<size_t>& oldControlFileBlocks() const { return oldControlFileBlocks_; }
  // What the writers read while they write, read once; its numbers are the
  // number file's.
  const RunSettings& runSettings() const { return runSettings_; }
  // Whether the old content read of `output` (areas file, number file) is
  // still what its file holds, just before the commit.
  Status oldContentUnchanged(const PreparedOutput& output) const;

 private:
  bool readSettings(const std::string& name);
  // Finds whether the log may be written where the settings name it.
  bool checkLogPlace();
  // The run's file the log is (the settings file, an input, an output),
  // found by what stands at the log's name: empty when it is none.
  std::string fileOfTheRunAtLog() const;
  // Takes the lock of every folder an output is written in, before any
  // output's old content is read.
  bool lockOutputs();
  bool openInput();
  // Reads every echo list, telling `observer` of each that was read; false
  // when one could not be.
  bool readEchoLists(PreparationObserver* observer);
  // Opens and reads the echo list `name` into the descriptions.
  Status readEchoList(const FileName& name);
  bool openOutputs(PreparationObserver* observer);
  // Opens the planned output into `output`; false when it cannot be.
  bool openOutput(const PlannedFile& planned, PreparedOutput* output);
  // Reads the old areas or number file of the just opened `output`, or
  // counts the old control file's blocks.
  void readOldContent(PreparedOutput* output);
  // Stages every open file, once every file is open, so that a mistyped
  // name never costs another output anything.
  void stageOutputs();
  // Finds what stands at each output's name, for the list of a run's files.
  void inspectOutputs();
  // Gives the run what only the opened number file tells: the numbers kept.
  void settleRunSettings();

  Env* env_;
  PreparationMode mode_;
  bool openTerminal_;
  std::string settingsName_;
  SettingsRead settingsRead_ = SettingsRead::kCannotOpen;
  Status settingsStatus_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<OpenFile> settingsFile_;  // open to the end; its content is in settings_
  FileName logFile_;
  Status logPlace_;
  bool logOpened_ = false;  // openLog() was called
  std::unique_ptr<LogFile> log_;
  Status logStatus_;
  LockResult lock_;
  std::unique_ptr<OutputLock> heldLock_;
  RunPlan plan_;
  InputFile input_;
  std::vector<PreparedEchoList> echoLists_;
  std::unique_ptr<EchoDescriptions> echoDescriptions_;
  std::vector<EarlierFile> earlier_;
  std::vector<PreparedOutput> outputs_;
  OldAreasFile oldAreas_;
  OldNumberFile oldNumbers_;
  std::optional<size_t> oldControlFileBlocks_;
  RunSettings runSettings_;
};

}  // namespace plovix

#endif  // PLOVIX_RUN_RUN_PREPARATION_H_
