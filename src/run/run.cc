#include "run/run.h"

#include <array>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/console_texts.h"
#include "output/decimal.h"
#include "output/ng_division.h"
#include "output/toml_area_writer.h"
#include "run/area_writers.h"
#include "run/conversion.h"
#include "run/ng_areas_file.h"
#include "run/number_file.h"
#include "run/output_commit.h"
#include "run/output_opening.h"
#include "run/run_files.h"
#include "run/run_log.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// How long a run waits for another run with the same settings file.
constexpr int kLockWaitSeconds = 60;

// One output while the run has it open.
struct OpenOutput {
  StatusFile which = StatusFile::kControlFile;
  StagedOutput file;
  LineEnd lineEnd = LineEnd::kCrLf;
  std::unique_ptr<OutputLine> out;
};

// One run of the program over its files.
class Run {
 public:
  // A quiet run drops the status block, and the terminal gets no table.
  Run(Env* env, OutputLine* console, bool quiet, FindingsCounter countFindings)
      : env_(env),
        realConsole_(console),
        told_(console),
        console_(&toldLine_),
        chatter_(quiet ? &silent_ : console),
        quiet_(quiet),
        countFindings_(countFindings) {}

  // The run, then its line in the log.
  int execute(const std::string& settingsName);

 private:
  int convertFiles(const std::string& settingsName);
  // Appends the run's lines to the logfile the settings name, if any; a
  // log that cannot be written is told, and changes nothing else.
  void writeLog(int status);
  // How many findings the dry run would tell of the settings file.
  size_t findingsCount();
  bool readSettings(const std::string& name);
  bool lockSettings();
  bool checkDivision();
  bool openInput();
  // Reads the old areas file of the just opened `output` for the merge.
  bool readOldAreas(const OpenOutput& output);
  // Reads the number file of the just opened `output` for the numbering.
  bool readNumbers(const OpenOutput& output);
  // Whether the file the run read before writing it anew (areas file,
  // number file) is still the one read; else marks it.
  bool readFileUnchanged(OpenOutput* output);
  bool openOutputFile(const PlannedFile& planned);
  void stageOutputs();
  void convert();
  void commitOrDiscard();
  int closeAndReport();
  // Tells how many findings the dry run would report of the settings file.
  void showFindingsCount();
  // The staged outputs, in the order they were opened.
  std::vector<StagedOutput*> stagedOutputs();

  Env* env_;
  OutputLine* realConsole_;
  ToldLines told_;  // the errors and reasons, kept for the log
  OutputLine toldLine_{&told_, Rendering::kRaw, LineEnd::kLf};
  OutputLine* console_;         // errors and reasons: to the console and the log
  OutputLine silent_{nullptr};  // takes what a quiet run does not show
  OutputLine* chatter_;         // the status block
  bool quiet_;
  Language language_ = Language::kGerman;  // of the console texts that have one
  FindingsCounter countFindings_;
  std::string settingsName_;
  std::unique_ptr<OpenFile> settingsFile_;  // open to the end; its content is in settings_
  std::unique_ptr<SettingsFile> settings_;
  RunPlan plan_;
  std::string inputName_;
  InputFile input_;
  std::vector<EarlierFile> earlier_;  // what no output may be
  std::array<OpenOutput, std::size(kPlanEntries)> outputs_;
  size_t outputCount_ = 0;
  bool commitStarted_ = false;      // some output may have been replaced
  OldAreasFile oldAreas_;           // the areas file as read, when it is written
  OldNumberFile oldNumbers_;        // the number file as read, when it is written
  TomlAreaWriter* tomlWriter_ = nullptr;  // while the areas file is written
  std::vector<NgLeftOut> leftOut_;  // areas the areas file does without
  size_t leftOutMore_ = 0;          // and how many more were only counted
  bool converted_ = false;          // the conversion ran
  size_t areas_ = 0;                // areas converted
  std::optional<size_t> findings_;  // counted once, when first needed
};

// Counts the converted areas for the log.
class AreaCounter : public AreaVisitor {
 public:
  explicit AreaCounter(size_t* count) : count_(count) {}
  void convertedArea(const AreaDefinition&) override { ++*count_; }
  void skippedArea(const AreaDefinition&) override {}

 private:
  size_t* count_;
};

int Run::execute(const std::string& settingsName) {
  int status = convertFiles(settingsName);
  writeLog(status);
  return status;
}

int Run::convertFiles(const std::string& settingsName) {
  if (!readSettings(settingsName)) return 1;
  if (!lockSettings()) return 1;
  if (!checkDivision()) return 1;
  plan_ = makeRunPlan(settings_.get());
  if (!openInput()) return 1;
  for (const PlannedFile& planned : plan_.outputs) {
    if (!openOutputFile(planned)) return 1;
  }
  console::showStatusBottom(chatter_);
  // Told before the conversion, so that a run that fails later tells it too.
  showFindingsCount();
  stageOutputs();
  convert();
  commitOrDiscard();
  return closeAndReport();
}

bool Run::readSettings(const std::string& name) {
  settingsName_ = name;
  SettingsCopy copy = readSettingsCopy(env_, name);
  // The banner speaks the settings' language; without settings, German.
  if (copy.result == SettingsRead::kRead) language_ = settingsLanguage(copy.settings.get());
  console::showBanner(chatter_, language_);
  if (copy.result == SettingsRead::kCannotOpen) {
    console::showSettingsError(console_, name);
  } else if (copy.result == SettingsRead::kCannotRead) {
    console::showSettingsReadError(console_, name);
  } else {
    earlier_.push_back({name, copy.identity, {}});
    settings_ = std::move(copy.settings);
    settingsFile_ = std::move(copy.file);
    return true;
  }
  console::showReason(console_, name, copy.reason);
  return false;
}

// Two runs with one settings file would mix their outputs: the later one
// waits for the earlier one, before it opens any output.
bool Run::lockSettings() {
  if (env_->lockExclusive(settingsFile_.get(), kLockWaitSeconds) != LockOutcome::kBusy) {
    return true;
  }
  console::showReason(console_, settingsName_, kSettingsLockedReason);
  return false;
}

bool Run::checkDivision() {
  NgDivisionSetting division = readNgDivision(settings_.get());
  if (division.problem.empty()) return true;
  std::string where = settingsName_ + ":";
  appendDecimal(&where, static_cast<int64_t>(division.line));
  console::showReason(console_, where, "ngdivision: " + division.problem);
  return false;
}

bool Run::openInput() {
  if (plan_.bothInputs) {
    console::showReason(console_, settingsName_, kBothInputsReason);
    return false;
  }
  inputName_ = plan_.input.name.name;
  bool husky = plan_.input.entry->which == StatusFile::kHuskyInput;
  input_ = openChosenInput(env_, InputChoice{plan_.input.name, husky});
  if (input_.areas() != nullptr) {
    // No output may be one of the files the areas come from.
    for (const auto& file : input_.files) earlier_.push_back({file.first, file.second, {}});
    console::showStatusTop(chatter_);
    console::showStatusLine(chatter_, plan_.input.entry->which, inputName_, language_);
    return true;
  }
  if (!input_.refusedLine.empty()) {
    console::showReason(console_, input_.refusedLine, input_.reason);
    return false;
  }
  console::showInputError(console_, inputName_, language_);
  console::showReason(console_, inputName_, input_.reason);
  return false;
}

bool Run::openOutputFile(const PlannedFile& planned) {
  const FileName& name = planned.name;
  if (planned.off) {
    console::showStatusLineOff(chatter_, planned.entry->which, name.name, language_);
    return true;
  }
  OpenOutput& output = outputs_[outputCount_];
  output.which = planned.entry->which;
  output.file.name = name.name;
  bool terminal = !name.cut && equalsFolded(name.name, "con");
  if (terminal) {
    // The console device; without a controlling terminal (cron), or in a
    // quiet run, what would have gone there is dropped.
    if (!quiet_) output.file.file = env_->openControllingTerminal();
  } else {
    Status opened = name.cut ? Status::failure(std::string(kNameTooLongReason))
                             : openOutput(env_, name.name, earlier_, false, &output.file);
    if (!opened.ok()) {
      console::showOutputError(console_, name.name, language_);
      console::showReason(console_, name.name, opened.reason());
      return false;
    }
    earlier_.push_back(earlierFileOf(output.file));
  }
  if (output.which == StatusFile::kTomlFile && !readOldAreas(output)) return false;
  if (output.which == StatusFile::kNumberFile && !readNumbers(output)) return false;
  OpenFile* stream = output.file.method == CommitMethod::kStream ? output.file.file.get() : nullptr;
  Rendering rendering = stream != nullptr ? stream->rendering() : Rendering::kRaw;
  // The terminal keeps CR LF whatever the files get; areas.toml is LF alone.
  LineEnd lineEnd = terminal ? LineEnd::kCrLf : fileLineEnd(settings_.get());
  if (planned.entry->lineEnd == LineEndRule::kLf) lineEnd = LineEnd::kLf;
  output.lineEnd = lineEnd;
  output.out = std::make_unique<OutputLine>(stream, rendering, lineEnd);
  console::showStatusLine(chatter_, output.which, output.file.name, language_);
  ++outputCount_;
  return true;
}

bool Run::readOldAreas(const OpenOutput& output) {
  NgDivisionSetting division = readNgDivision(settings_.get());
  oldAreas_ = readOldAreasFile(env_, output.file.name, keptIdentity(output.file.place),
                               division.key,
                               ngDivisionTable(division.key, division.description,
                                               ngDescriptionWidth(settings_.get())));
  if (oldAreas_.merge) return true;
  console::showOutputError(console_, output.file.name, language_);
  console::showReason(console_, oldAreasFileWhere(oldAreas_, output.file.name), oldAreas_.reason);
  return false;
}

bool Run::readNumbers(const OpenOutput& output) {
  oldNumbers_ = readOldNumberFile(env_, output.file.name, keptIdentity(output.file.place));
  if (oldNumbers_.numbers) return true;
  console::showOutputError(console_, output.file.name);
  console::showReason(console_, oldNumberFileWhere(oldNumbers_, output.file.name),
                      oldNumbers_.reason);
  return false;
}

// Only now that every file is open does any output get its staged file,
// so that a mistyped name never costs another output anything.
void Run::stageOutputs() {
  for (size_t i = 0; i < outputCount_; ++i) {
    OpenOutput& output = outputs_[i];
    if (output.file.method == CommitMethod::kStream) continue;
    for (const std::string& path : removeLeftovers(env_, output.file, true)) {
      console::showReason(console_, path, kLeftoverRemovedReason);
    }
    output.file.failure = stageOutput(env_, &output.file);
    if (output.file.staged) {
      output.out =
          std::make_unique<OutputLine>(output.file.staged.get(), Rendering::kRaw, output.lineEnd);
    }
  }
}

bool Run::readFileUnchanged(OpenOutput* output) {
  bool toml = output->which == StatusFile::kTomlFile;
  if (!toml && output->which != StatusFile::kNumberFile) return true;
  if (!(toml ? oldAreas_.read : oldNumbers_.read)) return true;
  const FileIdentity& stamp = toml ? oldAreas_.stamp : oldNumbers_.stamp;
  OutputPlace now;
  if (env_->inspectOutput(output->file.name, &now).ok() && now.identity.sameUnchangedFile(stamp)) {
    return true;
  }
  output->file.failure = Status::failure(std::string(kAreasFileChangedReason));
  return false;
}

void Run::convert() {
  RunSettings run;
  readRunSettings(settings_.get(), &run);
  run.ng.division = ngAreasDivisionKey(oldAreas_, run.ng.division);
  run.numbers = oldNumbers_.numbers.get();
  std::vector<std::unique_ptr<AreaSink>> writers;
  std::vector<AreaSink*> sinks;
  for (size_t i = 0; i < outputCount_; ++i) {
    writers.push_back(
        makeAreaWriter(outputs_[i].which, outputs_[i].out.get(), run, oldAreas_.merge.get()));
    sinks.push_back(writers.back().get());
    if (outputs_[i].which == StatusFile::kTomlFile) {
      tomlWriter_ = static_cast<TomlAreaWriter*>(writers.back().get());
    }
  }
  AreaCounter counter(&areas_);
  convertAreas(settings_.get(), input_.areas(), run, sinks, &counter);
  converted_ = true;
  if (tomlWriter_ != nullptr) {
    leftOut_ = tomlWriter_->leftOut();
    leftOutMore_ = tomlWriter_->leftOutMore();
  }
}

std::vector<StagedOutput*> Run::stagedOutputs() {
  std::vector<StagedOutput*> staged;
  for (size_t i = 0; i < outputCount_; ++i) staged.push_back(&outputs_[i].file);
  return staged;
}

// The outputs are replaced only when the whole run went well, and then all
// of them; otherwise every one keeps its old content.
void Run::commitOrDiscard() {
  bool failed = input_.areas()->readError();
  for (size_t i = 0; i < outputCount_; ++i) {
    StagedOutput& output = outputs_[i].file;
    if (output.failure.ok() && outputs_[i].out->failed()) {
      output.failure = output.staged ? output.staged->failure()
                                     : Status::failure(output.file->failureReason());
      // A failed write without a reason is a failure all the same.
      if (output.failure.ok()) output.failure = Status::failure("Input/output error");
    }
    failed = failed || !output.failure.ok();
  }
  std::vector<StagedOutput*> staged = stagedOutputs();
  if (failed || !readyForCommit(env_, staged)) return;
  for (size_t i = 0; i < outputCount_; ++i) {
    if (!readFileUnchanged(&outputs_[i])) return;
  }
  commitStarted_ = true;
  commitOutputs(env_, staged);
}

int Run::closeAndReport() {
  for (size_t i = outputCount_; i-- > 0;) {
    StagedOutput& output = outputs_[i].file;
    // The staged files go: after a commit they are the new outputs' or gone.
    output.staged.reset();
    if (output.file) {
      Status closed = output.file->close();
      if (!closed.ok() && output.failure.ok()) output.failure = closed;
    }
  }
  bool readError = input_.areas()->readError();
  std::string readReason = input_.readFailureReason();
  input_.close();
  settingsFile_->close();

  // Failures are told after the run, in the order the files were opened.
  int status = 0;
  for (size_t i = 0; i < outputCount_; ++i) {
    if (outputs_[i].which != StatusFile::kTomlFile) continue;
    for (const NgLeftOut& area : leftOut_) {
      console::showReason(console_, outputs_[i].file.name,
                          "area " + area.tag + " left out: " + area.reason);
    }
    if (leftOutMore_ > 0) {
      console::showReason(console_, outputs_[i].file.name,
                          counted(leftOutMore_, "more area") + " left out");
    }
  }
  if (readError) {
    console::showInputReadError(console_, inputName_, language_);
    console::showReason(console_, inputName_, readReason);
    status = 1;
  }
  bool anyFailed = false;
  for (size_t i = 0; i < outputCount_; ++i) {
    const StagedOutput& output = outputs_[i].file;
    if (output.failure.ok()) continue;
    anyFailed = true;
    console::showOutputWriteError(console_, output.name, language_);
    console::showReason(console_, output.name, output.failure.reason());
    if (output.outcome == CommitOutcome::kPartlyWritten) {
      console::showReason(console_, output.name, kPartlyWrittenReason);
    }
    status = 1;
  }
  // A commit that failed half way says what each file holds now.
  if (commitStarted_ && anyFailed) {
    for (size_t i = 0; i < outputCount_; ++i) {
      const StagedOutput& output = outputs_[i].file;
      if (output.method == CommitMethod::kStream) continue;
      if (output.outcome == CommitOutcome::kReplaced) {
        console::showReason(console_, output.name, kReplacedReason);
      } else if (output.outcome == CommitOutcome::kKept) {
        console::showReason(console_, output.name, kKeptReason);
      } else if (output.outcome == CommitOutcome::kUnchanged) {
        console::showReason(console_, output.name, kUnchangedReason);
      }
    }
  }
  return status;
}

}  // namespace

size_t Run::findingsCount() {
  if (!findings_) findings_ = countFindings_ != nullptr ? countFindings_(settings_->text()) : 0;
  return *findings_;
}

// Told in a quiet run too: a mistyped key is what a cron run must not hide.
void Run::showFindingsCount() {
  size_t count = findingsCount();
  if (count > 0) console::showFindingsCount(console_, count, settingsName_);
}

void Run::writeLog(int status) {
  if (!settings_) return;
  FileName log = fileNameFromSettings(settings_.get(), kLogFileKey, "");
  if (log.name.empty()) return;
  RunLogEntry entry;
  entry.settingsName = settingsName_;
  entry.failed = status != 0;
  entry.converted = converted_;
  entry.areas = areas_;
  entry.numbers = oldNumbers_.numbers.get();
  for (const PlannedFile& planned : plan_.outputs) {
    std::string_view state = planned.off ? "off" : "kept";
    for (size_t i = 0; i < outputCount_; ++i) {
      if (outputs_[i].which == planned.entry->which) state = outcomeWord(outputs_[i].file);
    }
    entry.outputs.push_back(planned.name.name + " " + std::string(state));
  }
  entry.findings = findingsCount();
  entry.told = told_.lines();
  Status written = appendRunLog(env_, log, entry, earlier_, plan_.outputs);
  if (!written.ok()) {
    console::showReason(realConsole_, log.name, "log not written: " + written.reason());
  }
}

int convertWithSettings(const std::string& settingsName, Env* env, OutputLine* console,
                        bool quiet, FindingsCounter countFindings) {
  Run run(env, console, quiet, countFindings);
  return run.execute(settingsName);
}

}  // namespace plovix
