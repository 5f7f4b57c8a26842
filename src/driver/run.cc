#include "driver/run.h"

#include <array>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/console_texts.h"
#include "driver/conversion.h"
#include "driver/ng_areas_file.h"
#include "driver/run_files.h"
#include "driver/run_settings.h"
#include "output/decimal.h"
#include "output/ng_division.h"
#include "driver/settings_findings.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// One output while the run has it open.
struct OpenOutput {
  StatusFile which = StatusFile::kControlFile;
  std::string name;
  std::unique_ptr<OpenFile> file;  // null: the console, with none to show it on
  std::unique_ptr<OutputLine> out;
  bool failed = false;  // this file's own failure, told after the run
  std::string reason;   // told for it instead of the file's own reason, if set
};

// The outputs of a run, in the order they are opened and replaced.
struct OutputPlan {
  StatusFile which;
  std::string_view key;
  std::string_view fallback;  // empty: written only when the key is given
};

constexpr OutputPlan kOutputs[] = {
    {StatusFile::kControlFile, "fileareactl", "netfile.ctl"},
    {StatusFile::kMeccaList, "meccalist", "filearea.mec"},
    {StatusFile::kAsciiList, "asciilist", "CON"},
    {StatusFile::kTomlFile, "ngareas", ""},
};

// One run of the program over its files.
class Run {
 public:
  // A quiet run drops the status block and the findings line, and the
  // terminal gets no table.
  Run(FileOpener* opener, OutputLine* console, bool quiet)
      : opener_(opener), console_(console), chatter_(quiet ? &silent_ : console), quiet_(quiet) {}

  int execute(const std::string& settingsName);

 private:
  bool readSettings(const std::string& name);
  bool checkDivision();
  bool openInput();
  // Reads the old areas file of the just opened `output` for the merge.
  bool readOldAreas(const OpenOutput& output);
  // Whether the areas file is still the one the merge read; else marks it.
  bool areasFileUnchanged(OpenOutput* output);
  bool openOutput(const OutputPlan& plan);
  // The name under which the file of `id` was opened before, or null.
  const std::string* earlierNameOf(const FileIdentity& id) const;
  void convert();
  void commitOrDiscard();
  int closeAndReport();
  // Tells how many findings the dry run would report of the settings file.
  void showFindingsCount();

  FileOpener* opener_;
  OutputLine* console_;
  OutputLine silent_{nullptr};  // takes what a quiet run does not show
  OutputLine* chatter_;         // the status block and the findings line
  bool quiet_;
  std::string settingsName_;
  FileIdentity settingsIdentity_;
  std::unique_ptr<OpenFile> settingsFile_;  // open to the end; its content is in settings_
  std::unique_ptr<SettingsFile> settings_;
  std::string inputName_;
  InputFile input_;
  std::array<OpenOutput, 4> outputs_;
  size_t outputCount_ = 0;
  OldAreasFile oldAreas_;           // the areas file as read, when it is written
  std::vector<NgLeftOut> leftOut_;  // areas the areas file does without
};

int Run::execute(const std::string& settingsName) {
  if (!readSettings(settingsName)) return 1;
  if (!checkDivision()) return 1;
  if (!openInput()) return 1;
  for (const OutputPlan& plan : kOutputs) {
    if (!openOutput(plan)) return 1;
  }
  console::showStatusBottom(chatter_);
  // Told before the conversion, so that a run that fails later tells it too.
  showFindingsCount();
  // Only now that every file is open does any output get ready for its
  // lines, so that a mistyped name never costs another output anything.
  for (size_t i = 0; i < outputCount_; ++i) {
    OpenOutput& output = outputs_[i];
    if (output.file && !output.file->startWriting()) output.failed = true;
  }
  convert();
  commitOrDiscard();
  return closeAndReport();
}

bool Run::readSettings(const std::string& name) {
  settingsName_ = name;
  SettingsCopy copy = readSettingsCopy(opener_, name);
  if (copy.result == SettingsRead::kCannotOpen) {
    console::showSettingsError(console_, name);
  } else if (copy.result == SettingsRead::kCannotRead) {
    console::showSettingsReadError(console_, name);
  } else {
    settingsIdentity_ = copy.identity;
    settings_ = std::move(copy.settings);
    settingsFile_ = std::move(copy.file);
    return true;
  }
  console::showReason(console_, name, copy.reason);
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
  InputChoice choice = chooseInput(settings_.get());
  if (choice.both) {
    console::showReason(console_, settingsName_, kBothInputsReason);
    return false;
  }
  inputName_ = choice.file.name;
  input_ = openChosenInput(opener_, choice);
  if (input_.areas() != nullptr) {
    console::showStatusTop(chatter_);
    console::showStatusLine(chatter_, choice.husky ? StatusFile::kHuskyInput : StatusFile::kInput,
                            inputName_);
    return true;
  }
  if (!input_.refusedLine.empty()) {
    console::showReason(console_, input_.refusedLine, input_.reason);
    return false;
  }
  console::showInputError(console_, inputName_);
  console::showReason(console_, inputName_, input_.reason);
  return false;
}

const std::string* Run::earlierNameOf(const FileIdentity& id) const {
  if (id.sameRegularFile(settingsIdentity_)) return &settingsName_;
  for (const auto& file : input_.files) {
    if (id.sameRegularFile(file.second)) return &file.first;
  }
  for (size_t i = 0; i < outputCount_; ++i) {
    const OpenOutput& earlier = outputs_[i];
    if (earlier.file && id.sameRegularFile(earlier.file->identity())) return &earlier.name;
  }
  return nullptr;
}

bool Run::openOutput(const OutputPlan& plan) {
  if (plan.fallback.empty() && settings_->findValue(plan.key) != 0) return true;  // not asked for
  FileName file = fileNameFromSettings(settings_.get(), plan.key, plan.fallback);
  OpenOutput& output = outputs_[outputCount_];
  output.which = plan.which;
  output.name = file.name;
  std::string reason(kNameTooLongReason);
  bool terminal = !file.cut && equalsFolded(output.name, "con");
  if (terminal) {
    // The console device; without a controlling terminal (cron), or in a
    // quiet run, what would have gone there is dropped.
    if (!quiet_) output.file = opener_->openControllingTerminal();
  } else {
    std::unique_ptr<OpenFile> opened;
    if (!file.cut) opened = opener_->openForWriting(output.name, &reason);
    const std::string* earlier = opened ? earlierNameOf(opened->identity()) : nullptr;
    if (!opened || earlier != nullptr) {
      if (earlier != nullptr) reason = "is the same file as " + *earlier;
      console::showOutputError(console_, output.name);
      console::showReason(console_, output.name, reason);
      return false;
    }
    output.file = std::move(opened);
  }
  if (plan.which == StatusFile::kTomlFile && !readOldAreas(output)) return false;
  Rendering rendering = output.file ? output.file->rendering() : Rendering::kRaw;
  // The terminal keeps CR LF whatever the files get; areas.toml is LF alone.
  LineEnd lineEnd = terminal ? LineEnd::kCrLf : fileLineEnd(settings_.get());
  if (plan.which == StatusFile::kTomlFile) lineEnd = LineEnd::kLf;
  output.out = std::make_unique<OutputLine>(output.file.get(), rendering, lineEnd);
  console::showStatusLine(chatter_, plan.which, output.name);
  ++outputCount_;
  return true;
}

bool Run::readOldAreas(const OpenOutput& output) {
  FileIdentity written = output.file ? output.file->identity() : FileIdentity();
  NgDivisionSetting division = readNgDivision(settings_.get());
  oldAreas_ = readOldAreasFile(opener_, output.name, written, division.key,
                               ngDivisionTable(division.key, division.description));
  if (oldAreas_.merge) return true;
  console::showOutputError(console_, output.name);
  console::showReason(console_, oldAreasFileWhere(oldAreas_, output.name), oldAreas_.reason);
  return false;
}

bool Run::areasFileUnchanged(OpenOutput* output) {
  // Written in place there is no old file left to protect.
  if (!oldAreas_.read || !output->file->staged()) return true;
  WriteProbe now = opener_->probeWriting(output->name);
  if (now.identity.sameUnchangedFile(oldAreas_.stamp)) return true;
  output->failed = true;
  output->reason = std::string(kAreasFileChangedReason);
  return false;
}

void Run::convert() {
  RunSettings run;
  readRunSettings(settings_.get(), &run);
  ControlFileWriter controlFile(outputs_[0].out.get(), run.uploadPath);
  MeccaListWriter meccaList(outputs_[1].out.get(), &run.colours);
  AsciiListWriter asciiList(outputs_[2].out.get());
  std::unique_ptr<TomlAreaWriter> tomlFile;
  if (outputCount_ > 3) {
    tomlFile = std::make_unique<TomlAreaWriter>(outputs_[3].out.get(), &run.ng);
    oldAreas_.merge->writeBefore(outputs_[3].out.get());
  }
  convertAreas(settings_.get(), input_.areas(), run,
               {&controlFile, &asciiList, &meccaList, tomlFile.get()});
  if (tomlFile) {
    oldAreas_.merge->writeAfter(outputs_[3].out.get());
    leftOut_ = tomlFile->leftOut();
  }
}

// The outputs are replaced only when the whole run went well, and then all
// of them; otherwise every one keeps its old content.
void Run::commitOrDiscard() {
  bool failed = input_.areas()->readError();
  for (size_t i = 0; i < outputCount_; ++i) {
    if (outputs_[i].out->failed()) outputs_[i].failed = true;
    failed = failed || outputs_[i].failed;
  }
  for (size_t i = 0; i < outputCount_ && !failed; ++i) {
    OpenOutput& output = outputs_[i];
    if (output.file && !output.file->finishWriting()) output.failed = failed = true;
  }
  for (size_t i = 0; i < outputCount_ && !failed; ++i) {
    OpenOutput& output = outputs_[i];
    if (output.which == StatusFile::kTomlFile && output.file && !areasFileUnchanged(&output)) {
      failed = true;
    }
  }
  if (!failed) {
    opener_->holdSignals();
    for (size_t i = 0; i < outputCount_; ++i) {
      OpenOutput& output = outputs_[i];
      if (output.file && !output.file->replaceOld()) output.failed = true;
    }
    return;
  }
  for (size_t i = 0; i < outputCount_; ++i) {
    if (outputs_[i].file) outputs_[i].file->discard();
  }
}

int Run::closeAndReport() {
  for (size_t i = outputCount_; i-- > 0;) {
    OpenOutput& output = outputs_[i];
    if (output.file && !output.file->close()) output.failed = true;
  }
  bool readError = input_.areas()->readError();
  std::string readReason = input_.readFailureReason();
  input_.close();
  settingsFile_->close();

  // Failures are told after the run, in the order the files were opened.
  int status = 0;
  for (const NgLeftOut& area : leftOut_) {
    console::showReason(console_, outputs_[3].name, "area " + area.tag + " left out: " + area.reason);
  }
  if (readError) {
    console::showInputReadError(console_, inputName_);
    console::showReason(console_, inputName_, readReason);
    status = 1;
  }
  for (size_t i = 0; i < outputCount_; ++i) {
    const OpenOutput& output = outputs_[i];
    if (!output.failed) continue;
    console::showOutputWriteError(console_, output.name);
    console::showReason(console_, output.name,
                        output.reason.empty() ? output.file->failureReason() : output.reason);
    status = 1;
  }
  return status;
}

}  // namespace

void Run::showFindingsCount() {
  if (quiet_) return;
  Findings findings(true);
  findSettingsMistakes(settings_->text(), Rendering::kRaw, &findings);
  if (findings.count() > 0) console::showFindingsCount(chatter_, findings.count(), settingsName_);
}

int convertWithSettings(const std::string& settingsName, FileOpener* opener,
                        OutputLine* console, bool quiet) {
  Run run(opener, console, quiet);
  return run.execute(settingsName);
}

}  // namespace plovix
