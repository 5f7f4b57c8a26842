#include "check/check_run.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "check/area_findings.h"
#include "check/findings.h"
#include "check/settings_findings.h"
#include "os/process.h"
#include "output/decimal.h"
#include "output/ng_division.h"
#include "output/toml_area_writer.h"
#include "run/area_writers.h"
#include "run/ng_areas_file.h"
#include "run/output_commit.h"
#include "run/output_opening.h"
#include "run/run_files.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// One dry run and its report.
class DryRun {
 public:
  DryRun(Env* env, OutputLine* out) : env_(env), out_(out), rendering_(localeRendering()) {}

  int execute(const std::string& settingsName);

 private:
  // Writes "  LABEL  NAME: STATE".
  void showFile(std::string_view label, std::string_view name, std::string_view state);
  bool openInput();
  // Tells whether another run holds the settings file, as a run would find.
  std::string lockState();
  void checkOutputs();
  // Opens the output as a run would; false when a run could not.
  bool openOutputFile(const PlannedFile& planned);
  // Tells what a run would do with the output at `index` of outputs_.
  void showOutput(size_t index);
  // Reads the areas file as a run would for its merge; false when a run
  // would stop there.
  bool checkAreasFile(const std::string& name, const OutputPlace& place);
  // The areas file's line, once the areas it gets are counted.
  void showAreasFile(size_t written);
  void noteHuskyProblems(const FidoconfigReader& husky);
  std::unique_ptr<AreaFindings> goThroughAreas();
  void showSummary(const AreaFindings& areas);

  // One output as the dry run opened it.
  struct CheckedFile {
    const PlanEntry* entry;
    StagedOutput file;
    Status opened;
    bool terminal = false;
  };

  Env* env_;
  OutputLine* out_;
  Rendering rendering_;
  bool wouldFail_ = false;
  std::string settingsName_;
  std::unique_ptr<SettingsFile> settings_;
  std::unique_ptr<RunSettings> run_;  // what the writers read while they write
  RunPlan plan_;
  std::unique_ptr<OpenFile> settingsFile_;  // held, as a run holds it
  std::string inputName_;
  InputFile input_;
  std::vector<EarlierFile> earlier_;  // what no output may be
  std::vector<std::unique_ptr<CheckedFile>> outputs_;
  bool writesToml_ = false;
  NgDivisionSetting division_;
  std::string tomlName_;       // set while its line waits for the count of areas
  std::string oldAreasName_;   // the areas file's name, for its findings
  bool tomlExists_ = false;
  OldAreasFile oldAreas_;
  std::string areasState_;  // why a run could not merge into the areas file
  Findings findings_;
};

void DryRun::showFile(std::string_view label, std::string_view name, std::string_view state) {
  std::string* line = out_->startLine();
  line->append("  ").append(label);
  line->append(16 - std::min<size_t>(label.size(), 15), ' ');
  line->append(shownText(name, rendering_)).append(": ").append(state);
  out_->endLine();
}

int DryRun::execute(const std::string& settingsName) {
  settingsName_ = settingsName;
  out_->writeLine("Dry run: the files are read as a run reads them; nothing is written.");
  out_->writeLine("");
  out_->writeLine("Files:");
  SettingsCopy copy = readSettingsCopy(env_, settingsName);
  if (copy.result != SettingsRead::kRead) {
    showFile("settings file", settingsName, "cannot be read: " + copy.reason);
    out_->writeLine("");
    out_->writeLine("Result: a run would fail.");
    return 1;
  }
  settings_ = std::move(copy.settings);
  settingsFile_ = std::move(copy.file);
  earlier_.push_back({settingsName, copy.identity, {}});
  showFile("settings file", settingsName, "read" + lockState());
  division_ = readNgDivision(settings_.get());
  if (!division_.problem.empty()) {
    findings_.add(0, division_.line, "ngdivision: " + division_.problem + "; a run stops here");
    wouldFail_ = true;
  }
  plan_ = makeRunPlan(settings_.get());
  bool inputOpen = openInput();
  checkOutputs();
  findSettingsMistakes(settings_->text(), rendering_, &findings_);
  std::unique_ptr<AreaFindings> areas;
  if (inputOpen) areas = goThroughAreas();
  for (size_t i = 0; i < outputs_.size(); ++i) showOutput(i);
  if (!tomlName_.empty()) {
    showAreasFile(areas ? areas->converted() - areas->leftOutOfAreasFile() : 0);
  }
  if (input_.areas() != nullptr && input_.areas()->readError()) {
    showFile(plan_.input.entry->label, inputName_, "a read failed: " + input_.readFailureReason());
    wouldFail_ = true;
  }
  if (areas) showSummary(*areas);
  out_->writeLine("");
  if (findings_.none()) {
    out_->writeLine("Findings: none.");
  } else {
    out_->writeLine("Findings:");
    findings_.write(out_, shownText(settingsName_, rendering_), shownText(inputName_, rendering_),
                    shownText(oldAreasName_, rendering_));
  }
  out_->writeLine("");
  out_->writeLine(wouldFail_ ? "Result: a run would fail." : "Result: a run would succeed.");
  return wouldFail_ ? 1 : 0;
}

bool DryRun::openInput() {
  inputName_ = plan_.input.name.name;
  std::string_view label = plan_.input.entry->label;
  if (plan_.bothInputs) {
    showFile("input", settingsName_, std::string(kBothInputsReason));
    wouldFail_ = true;
    return false;
  }
  bool husky = plan_.input.entry->which == StatusFile::kHuskyInput;
  input_ = openChosenInput(env_, InputChoice{plan_.input.name, husky});
  FidoconfigReader* reader = input_.husky.get();
  if (!input_.refusedLine.empty()) {
    // Every line htick would refuse is listed below; the areas are still
    // gone through for the rest of the report.
    std::string reason;
    reader = input_.refusedHusky.get();
    if (reader == nullptr || !reader->start(&reason)) {
      showFile(label, inputName_, "cannot be read: " + reason);
      wouldFail_ = true;
      return false;
    }
    input_.husky = std::move(input_.refusedHusky);
    wouldFail_ = true;
  }
  if (reader != nullptr) noteHuskyProblems(*reader);
  if (input_.areas() != nullptr) {
    for (const auto& file : input_.files) earlier_.push_back({file.first, file.second, {}});
    showFile(label, inputName_, "read");
    for (size_t i = 1; i < input_.files.size(); ++i) {
      showFile("  included", input_.files[i].first, "read");
    }
    return true;
  }
  showFile(label, inputName_, "cannot be read: " + input_.reason);
  wouldFail_ = true;
  return false;
}

std::string DryRun::lockState() {
  switch (env_->lockExclusive(settingsFile_.get(), 0)) {
    case LockOutcome::kHeld:
      return "";
    case LockOutcome::kBusy:
      return "; another run holds it now, a run would wait up to 60 seconds for it";
    case LockOutcome::kUnlockable:
      return "; it cannot be locked, so runs at the same time are not kept apart";
  }
  return "";
}

void DryRun::noteHuskyProblems(const FidoconfigReader& husky) {
  for (size_t i = 1; i < husky.fileNames().size(); ++i) {
    findings_.nameFile(static_cast<int>(i) + 1, shownText(husky.fileNames()[i], rendering_));
  }
  for (const ConfigProblem& problem : husky.problems()) {
    findings_.add(problem.file + 1, problem.line, shownText(problem.message, rendering_));
  }
}

// Opens every output, then stages the files, in the run's order and with
// the run's own code, so that what a run would meet is met here.
void DryRun::checkOutputs() {
  for (const PlannedFile& planned : plan_.outputs) {
    if (!openOutputFile(planned)) wouldFail_ = true;
  }
  for (auto& checked : outputs_) {
    if (!checked->opened.ok() || checked->file.method == CommitMethod::kStream) continue;
    // What stopped runs left stays: a run would remove it, the dry run
    // changes nothing.
    checked->opened = stageOutput(env_, &checked->file);
    if (!checked->opened.ok()) wouldFail_ = true;
  }
}

bool DryRun::openOutputFile(const PlannedFile& planned) {
  bool toml = planned.entry->which == StatusFile::kTomlFile;
  if (toml) writesToml_ = true;
  const FileName& name = planned.name;
  outputs_.push_back(std::make_unique<CheckedFile>());
  CheckedFile& checked = *outputs_.back();
  checked.entry = planned.entry;
  checked.file.name = name.name;
  if (name.cut) {
    checked.opened = Status::failure(std::string(kNameTooLongReason));
    return false;
  }
  if (equalsFolded(name.name, "con")) {
    checked.terminal = true;
    return true;
  }
  checked.opened = openOutput(env_, name.name, earlier_, true, &checked.file);
  if (!checked.opened.ok()) return false;
  earlier_.push_back(earlierFileOf(checked.file));
  if (toml) return checkAreasFile(name.name, checked.file.place);
  return true;
}

void DryRun::showOutput(size_t index) {
  const CheckedFile& checked = *outputs_[index];
  std::string_view label = checked.entry->label;
  bool toml = checked.entry->which == StatusFile::kTomlFile;
  const StagedOutput& file = checked.file;
  if (checked.terminal) {
    showFile(label, file.name,
             env_->hasControllingTerminal()
                 ? "the terminal"
                 : "the terminal; there is none now, so it is discarded");
  } else if (!checked.opened.ok()) {
    showFile(label, file.name, "cannot be written: " + checked.opened.reason());
  } else if (file.method == CommitMethod::kStream && file.place.fifo) {
    showFile(label, file.name,
             "a FIFO; whether a process reads it can only be found by writing");
  } else if (toml && !oldAreas_.merge) {
    showFile(label, file.name, areasState_);
  } else if (toml) {
    tomlName_ = file.name;
  } else if (file.method == CommitMethod::kStream && !toml) {
    showFile(label, file.name,
             "can be written, as a stream; whether it takes every byte (a full device) can "
             "only be found by writing");
  } else if (file.method == CommitMethod::kCopy) {
    showFile(label, file.name, "can be written; committed by copy: " + file.copyReason);
  } else {
    showFile(label, file.name, "can be written");
  }
}

bool DryRun::checkAreasFile(const std::string& name, const OutputPlace& place) {
  oldAreasName_ = name;
  oldAreas_ = readOldAreasFile(env_, name, keptIdentity(place), division_.key,
                               ngDivisionTable(division_.key, division_.description));
  if (!oldAreas_.merge) {
    if (oldAreas_.line != 0) {
      findings_.add(Findings::kAreasFile, oldAreas_.line, oldAreas_.reason + "; a run stops here");
      areasState_ = "cannot be merged: " + lineText(oldAreas_.line) +
                    " does not let Plovix split the file safely";
    } else {
      areasState_ = "cannot be read: " + oldAreas_.reason;
    }
    return false;
  }
  const TomlMergeCounts& counts = oldAreas_.merge->counts();
  for (size_t line : counts.repeatedDivisionLines) {
    findings_.add(Findings::kAreasFile, line, "a [[division]] table with the key \"" + division_.key +
                               "\" again; the revival lists the division twice");
  }
  tomlExists_ = place.kind != OutputPlace::Kind::kMissing;
  return true;
}

namespace {

// "1 area", "2 areas".
std::string counted(size_t count, std::string_view noun) {
  std::string text;
  appendDecimal(&text, static_cast<int64_t>(count));
  text.append(" ").append(noun);
  if (count != 1) text.push_back('s');
  return text;
}

}  // namespace

void DryRun::showAreasFile(size_t written) {
  std::string division = "division \"" + division_.key + "\"";
  std::string state = "can be written; ";
  if (!tomlExists_) {
    state += "a new file: " + division + " and " + counted(written, "area") + " in it";
  } else if (!oldAreas_.read) {
    state += "not a regular file, nothing to keep: " + division + " and " +
             counted(written, "area") + " in it; whether it takes every byte can only be " +
             "found by writing";
  } else {
    const TomlMergeCounts& counts = oldAreas_.merge->counts();
    state += "replaces " + counted(counts.replacedAreas, "area") + " of " + division + " with ";
    appendDecimal(&state, static_cast<int64_t>(written));
    state += ", keeps " + counted(counts.keptAreas, "other area") + " and " +
             counted(counts.keptDivisions, "division");
    if (!counts.divisionFound) state += ", adds the table of " + division;
  }
  showFile("TOML file", tomlName_, state);
  tomlName_.clear();
}

// Goes through every area as a run does, writing the new content into the
// staged files as a run does, so that a disk too full for it shows here
// too; the staged files are dropped at the end, unseen.
std::unique_ptr<AreaFindings> DryRun::goThroughAreas() {
  run_ = std::make_unique<RunSettings>();
  readRunSettings(settings_.get(), run_.get());
  auto areas = std::make_unique<AreaFindings>(settings_.get(), input_.areas(),
                                              writesToml_ ? &run_->ng : nullptr, rendering_,
                                              &findings_);
  std::vector<std::unique_ptr<OutputLine>> lines;
  std::vector<std::unique_ptr<AreaSink>> writers;
  std::vector<AreaSink*> sinks;
  for (auto& checked : outputs_) {
    if (!checked->opened.ok() || !checked->file.staged) continue;
    LineEnd lineEnd = checked->entry->lineEnd == LineEndRule::kLf ? LineEnd::kLf
                                                                  : fileLineEnd(settings_.get());
    lines.push_back(
        std::make_unique<OutputLine>(checked->file.staged.get(), Rendering::kRaw, lineEnd));
    writers.push_back(
        makeAreaWriter(checked->entry->which, lines.back().get(), *run_, oldAreas_.merge.get()));
    sinks.push_back(writers.back().get());
  }
  convertAreas(settings_.get(), input_.areas(), *run_, sinks, areas.get());
  areas->noteIdleRules();
  for (auto& checked : outputs_) {
    if (!checked->opened.ok() || !checked->file.staged) continue;
    Status written = checked->file.staged->flush();
    if (!written.ok()) {
      checked->opened = written;
      wouldFail_ = true;
    }
  }
  return areas;
}

void DryRun::showSummary(const AreaFindings& areas) {
  out_->writeLine("");
  out_->writeLine("Areas:");
  std::string* line = out_->startLine();
  line->append("  ");
  const FidoconfigReader* husky = input_.husky.get();
  appendDecimal(line, static_cast<int64_t>(husky ? husky->fileAreaLines() : areas.areaLines()));
  line->append(husky ? " FileArea lines found, " : " Area lines found, ");
  appendDecimal(line, static_cast<int64_t>(areas.converted()));
  line->append(" converted, ");
  appendDecimal(line, static_cast<int64_t>(areas.skipped()));
  line->append(" left out by SKIP");
  if (husky) {
    line->append(", ");
    appendDecimal(line, static_cast<int64_t>(husky->passthroughAreas()));
    line->append(" passthrough");
  }
  out_->endLine();
  for (const auto& level : areas.levels()) {
    line = out_->startLine();
    line->append("  access level ").append(quoted(level.first, rendering_)).append(": ");
    appendDecimal(line, static_cast<int64_t>(level.second));
    out_->endLine();
  }
}

}  // namespace

int checkWithSettings(const std::string& settingsName, Env* env, OutputLine* out) {
  DryRun run(env, out);
  return run.execute(settingsName);
}

}  // namespace plovix
