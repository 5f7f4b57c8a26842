#include "run/run.h"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "run/area_drop.h"
#include "run/area_writers.h"
#include "run/console_texts.h"
#include "run/conversion.h"
#include "run/number_file.h"
#include "run/output_commit.h"
#include "run/run_log.h"
#include "run/run_messages.h"
#include "run/run_preparation.h"
#include "run/run_settings.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

namespace {

// One output the run writes, and the line it writes through.
struct WrittenOutput {
  PreparedOutput* output;
  std::unique_ptr<OutputLine> out;
};

// One run of the program over its files: prepare, convert, commit, report.
class Run : public PreparationObserver {
 public:
  // A quiet run drops the status block, and the terminal gets no table.
  Run(Env* env, OutputLine* console, bool quiet, FindingsCounter countFindings, bool allowDrop)
      : env_(env),
        realConsole_(console),
        told_(console),
        console_(&toldLine_),
        chatter_(quiet ? &silent_ : console),
        countFindings_(countFindings),
        allowDrop_(allowDrop),
        preparation_(env, PreparationMode::kRun, !quiet) {}

  // The run, then its line in the log.
  int execute(const std::string& settingsName);

  // The status block, shown while the preparation goes on.
  void settingsRead() override;
  void inputOpened() override;
  void echoListRead(const PreparedEchoList& list) override;
  void outputOpened(const PreparedOutput& output) override;

 private:
  int convertFiles(const std::string& settingsName);
  // The line each output is written through: its staged file, its stream,
  // or nothing when it could not be staged.
  void makeLines();
  void convert();
  void commitOrDiscard();
  int closeAndReport();
  // The staged outputs, in the order they were opened.
  std::vector<StagedOutput*> stagedOutputs();
  // How many findings the dry run would tell of the settings file.
  size_t findingsCount();
  // Tells how many findings the dry run would report of the settings file.
  void showFindingsCount();
  // Appends the run's lines to the logfile the settings name, if any; a
  // log that cannot be written is told, and changes nothing else.
  void writeLog(int status);

  Env* env_;
  OutputLine* realConsole_;
  ToldLines told_;  // the errors and reasons, kept for the log
  OutputLine toldLine_{&told_, Rendering::kRaw, LineEnd::kLf};
  OutputLine* console_;                    // errors and reasons: to the console and the log
  OutputLine silent_{nullptr};             // takes what a quiet run does not show
  OutputLine* chatter_;                    // the status block
  Language language_ = Language::kGerman;  // of the console texts that have one
  FindingsCounter countFindings_;
  bool allowDrop_;  // --allow-drop: no drop of areas refuses the run
  RunPreparation preparation_;
  std::vector<WrittenOutput> written_;  // the outputs written, in the order opened
  bool commitStarted_ = false;          // some output may have been replaced
  Status committed_;                    // how the commit went
  NgLeftOutAreas leftOut_;              // areas the areas file does without
  bool converted_ = false;              // the conversion ran
  size_t areas_ = 0;                    // areas converted
  AreaDrop drop_;                       // how many areas the outputs would lose
  bool dropRefused_ = false;            // too many: nothing replaced
  Status pastFile_;                     // an area numbered past what the number file holds
  std::optional<size_t> findings_;      // counted once, when first needed
};

// Counts the converted areas for the log, and keeps where the first area
// stands that the number file could not hold the number of.
class AreaCounter : public AreaVisitor {
 public:
  AreaCounter(size_t* count, const InputFile& input, Status* pastFile)
      : count_(count), input_(input), pastFile_(pastFile) {}
  void convertedArea(const AreaDefinition&) override { ++*count_; }
  void skippedArea(const AreaDefinition&) override {}
  void numberPastFile(const AreaDefinition& area) override {
    if (!pastFile_->ok()) return;
    const AreaReader* reader = input_.areas();
    size_t file = static_cast<size_t>(reader->areaFile());
    *pastFile_ = Status::failure(numberPastFileReason(area))
                     .inFile(file < input_.files.size() ? input_.files[file].first : "")
                     .atLine(reader->areaLine());
  }

 private:
  size_t* count_;
  const InputFile& input_;
  Status* pastFile_;
};

int Run::execute(const std::string& settingsName) {
  int status = convertFiles(settingsName);
  writeLog(status);
  return status;
}

int Run::convertFiles(const std::string& settingsName) {
  if (!preparation_.prepare(settingsName, this)) {
    showPreparationFailure(&preparation_, console_, language_);
    return 1;
  }
  console::showStatusBottom(chatter_);
  // Told before the conversion, so that a run that fails later tells it too.
  showFindingsCount();
  for (const PreparedOutput& output : preparation_.outputs()) {
    for (const Leftover& leftover : output.leftovers) {
      if (leftover.removal.ok()) {
        console::showReason(console_, leftover.path, kLeftoverRemovedReason);
      } else {
        console::showReason(
            console_, leftover.path,
            std::string(kLeftoverKeptReason) + " (" + leftover.removal.reason() + ")");
      }
    }
  }
  makeLines();
  convert();
  commitOrDiscard();
  return closeAndReport();
}

void Run::settingsRead() {
  // The banner speaks the settings' language; without settings, German.
  if (preparation_.settings() != nullptr) language_ = preparation_.runSettings().language;
  console::showBanner(chatter_, language_);
}

void Run::inputOpened() {
  console::showStatusTop(chatter_);
  const PlannedFile& input = preparation_.plan().input;
  console::showStatusLine(chatter_, input.entry->which, input.name.text, language_);
}

void Run::echoListRead(const PreparedEchoList& list) {
  console::showStatusLine(chatter_, StatusFile::kEchoList, list.name, language_);
}

void Run::outputOpened(const PreparedOutput& output) {
  if (output.off) {
    console::showStatusLineOff(chatter_, output.entry->which, output.file.name, language_);
  } else {
    console::showStatusLine(chatter_, output.entry->which, output.file.name, language_);
  }
}

void Run::makeLines() {
  for (PreparedOutput& output : preparation_.outputs()) {
    if (!output.ready()) continue;
    WrittenOutput written{&output, nullptr};
    StagedOutput& file = output.file;
    if (file.staged) {
      written.out =
          std::make_unique<OutputLine>(file.staged.get(), Rendering::kRaw, output.lineEnd);
    } else {
      OpenFile* stream = file.method == CommitMethod::kStream ? file.file.get() : nullptr;
      Rendering rendering = stream != nullptr ? stream->rendering() : Rendering::kRaw;
      written.out = std::make_unique<OutputLine>(stream, rendering, output.lineEnd);
    }
    written_.push_back(std::move(written));
  }
}

void Run::convert() {
  const RunSettings& settings = preparation_.runSettings();
  TomlMerge* merge = preparation_.oldAreas().merge.get();
  std::vector<std::unique_ptr<AreaSink>> writers;
  std::vector<AreaSink*> sinks;
  for (WrittenOutput& written : written_) {
    writers.push_back(makeAreaWriter(written.output->entry->which, written.out.get(), settings,
                                     merge, &leftOut_));
    sinks.push_back(writers.back().get());
  }
  AreaCounter counter(&areas_, preparation_.input(), &pastFile_);
  convertAreas(preparation_.input().areas(), settings, sinks, &counter);
  converted_ = true;
}

std::vector<StagedOutput*> Run::stagedOutputs() {
  std::vector<StagedOutput*> staged;
  for (WrittenOutput& written : written_) staged.push_back(&written.output->file);
  return staged;
}

// The outputs are replaced only when the whole run went well, and then all
// of them; otherwise every one keeps its old content.
void Run::commitOrDiscard() {
  AreaReader* reader = preparation_.input().areas();
  bool failed = reader->readError() || !reader->refusal().ok() || !pastFile_.ok();
  for (WrittenOutput& written : written_) {
    StagedOutput& output = written.output->file;
    if (output.failure.ok()) output.failure = written.out->failure();
    failed = failed || !output.failure.ok();
  }
  if (failed) return;
  // An empty or wrong input would empty the BBS: the areas the run would
  // publish are measured against those the outputs publish now.
  drop_ = measureAreaDrop(preparation_, areas_, leftOut_.told.size() + leftOut_.more);
  if (drop_.beyondLimit() && !allowDrop_) {
    dropRefused_ = true;
    return;
  }
  std::vector<StagedOutput*> staged = stagedOutputs();
  if (!readyForCommit(env_, staged).ok()) return;
  // Another run let in beside this one would have written the same files.
  Status locked = preparation_.lockStillHeld();
  if (!locked.ok() && !written_.empty()) {
    written_.front().output->file.failure = locked;
    return;
  }
  for (WrittenOutput& written : written_) {
    // What was merged into the areas file or numbered from the number file
    // must still be what they hold.
    Status unchanged = preparation_.oldContentUnchanged(*written.output);
    if (!unchanged.ok()) {
      written.output->file.failure = unchanged;
      return;
    }
  }
  commitStarted_ = true;
  committed_ = commitOutputs(env_, staged);
  for (const StagedOutput* output : staged) {
    if (output->leftBehind.ok()) continue;
    console::showReason(console_, output->temporaryPath,
                        oldFileKeptReason(output->name, output->leftBehind));
  }
}

int Run::closeAndReport() {
  for (size_t i = written_.size(); i-- > 0;) {
    StagedOutput& output = written_[i].output->file;
    // The staged files go: after a commit they are the new outputs' or gone.
    output.staged.reset();
    if (output.file) {
      Status closed = output.file->close();
      if (!closed.ok() && output.failure.ok()) output.failure = closed;
    }
  }
  InputFile& input = preparation_.input();
  bool readError = input.areas()->readError();
  std::string readReason = input.readFailureReason();
  Status refusal = input.areas()->refusal();
  input.close();
  preparation_.settingsFile()->close().ignore();  // read whole at the start

  // Failures are told after the run, in the order the files were opened.
  int status = 0;
  for (const WrittenOutput& written : written_) {
    if (written.output->entry->which != StatusFile::kAreasFile) continue;
    for (const NgLeftOut& area : leftOut_.told) {
      console::showReason(console_, written.output->file.name,
                          "area " + quotedContent(area.tag) + " left out: " + area.reason);
    }
    if (leftOut_.more > 0) {
      console::showReason(console_, written.output->file.name,
                          counted(leftOut_.more, "more area") + " left out");
    }
  }
  if (!pastFile_.ok()) {
    console::showReason(console_, pastFile_.where(""), pastFile_.reason() + "; nothing replaced");
    status = 1;
  }
  const std::string& inputName = preparation_.plan().input.name.text;
  if (readError) {
    console::showInputReadError(console_, inputName, language_);
    console::showReason(console_, inputName, readReason);
    status = 1;
  }
  if (dropRefused_) {
    console::showReason(console_, preparation_.plan().input.name.text, dropRefusedReason(drop_));
    status = 1;
  }
  // Told as a Husky input's refused line is: the input's line, and why.
  if (!refusal.ok()) {
    console::showReason(console_, refusal.where(inputName), refusal.reason());
    status = 1;
  }
  // A commit that failed failed as one of the outputs, which is told there.
  if (showOutputFailures(stagedOutputs(), commitStarted_, console_, language_) ||
      !committed_.ok()) {
    status = 1;
  }
  return status;
}

size_t Run::findingsCount() {
  if (!findings_) {
    findings_ = countFindings_ != nullptr
                    ? countFindings_(preparation_.settings(),
                                     preparation_.plan().writes(StatusFile::kMeccaList))
                    : 0;
  }
  return *findings_;
}

// Told in a quiet run too: a mistyped key is what a cron run must not hide.
void Run::showFindingsCount() {
  size_t count = findingsCount();
  if (count > 0) console::showFindingsCount(console_, count, preparation_.settingsName());
}

void Run::writeLog(int status) {
  SettingsFile* settings = preparation_.settings();
  if (settings == nullptr) return;
  const FileName& log = preparation_.logFile();
  // A log the run may not write was told already, as what stopped the run.
  if (log.text.empty() || !preparation_.logPlace().ok()) return;
  // The run's result is known: a signal from now on waits, and the run
  // ends as its line says.
  env_->holdSignals();
  preparation_.openLog();
  if (preparation_.log() == nullptr) {
    console::showReason(realConsole_, log.text, logNotWritten(preparation_.logStatus()));
    return;
  }
  RunLogEntry entry;
  entry.settingsName = preparation_.settingsName();
  entry.failed = status != 0;
  entry.converted = converted_;
  entry.areas = areas_;
  entry.drop = drop_;
  entry.dropRefused = dropRefused_;
  entry.numbers = preparation_.oldNumbers().numbers.get();
  for (const PlannedFile& planned : preparation_.plan().outputs) {
    std::string_view state = planned.off ? "off" : "kept";
    for (const WrittenOutput& written : written_) {
      if (written.output->entry == planned.entry) state = outcomeWord(written.output->file);
    }
    entry.outputs.push_back(LoggedOutput{planned.name.text, state});
  }
  entry.findings = findingsCount();
  entry.told = told_.lines();
  Status logged = appendRunLog(env_, preparation_.log(), entry);
  if (!logged.ok()) console::showReason(realConsole_, log.text, logged.reason());
}

}  // namespace

int convertWithSettings(const std::string& settingsName, Env* env, OutputLine* console, bool quiet,
                        FindingsCounter countFindings, bool allowDrop) {
  Run run(env, console, quiet, countFindings, allowDrop);
  return run.execute(settingsName);
}

}  // namespace plovix
