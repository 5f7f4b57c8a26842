#include "check/check_run.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "check/dry_run.h"
#include "check/settings_findings.h"
#include "output/decimal.h"
#include "output/ng_division.h"
#include "run/area_writers.h"
#include "text/text_match.h"

namespace plovix {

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
    findings_.add(Severity::kError, 0, division_.line,
                  "ngdivision: " + division_.problem + "; a run stops here");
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
  showLeftovers();
  if (input_.areas() != nullptr && input_.areas()->readError()) {
    showFile(plan_.input.entry->label, inputName_, "a read failed: " + input_.readFailureReason());
    wouldFail_ = true;
  }
  if (areas) showSummary(*areas);
  if (areas && run_->numbers != nullptr) showNumbers();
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

void DryRun::noteHuskyProblems(const FidoconfigReader& husky) {
  for (size_t i = 1; i < husky.fileNames().size(); ++i) {
    findings_.nameFile(static_cast<int>(i) + 1, shownText(husky.fileNames()[i], rendering_));
  }
  for (const ConfigProblem& problem : husky.problems()) {
    // What htick refuses stops a run; the rest it reads otherwise than meant.
    findings_.add(problem.refused ? Severity::kError : Severity::kWarning, problem.file + 1,
                  problem.line, shownText(problem.message, rendering_), problem.order + 1);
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
    // only names it.
    checked->leftovers = removeLeftovers(env_, checked->file, false);
    checked->opened = stageOutput(env_, &checked->file);
    if (!checked->opened.ok()) wouldFail_ = true;
  }
}

bool DryRun::openOutputFile(const PlannedFile& planned) {
  const FileName& name = planned.name;
  outputs_.push_back(std::make_unique<CheckedFile>());
  CheckedFile& checked = *outputs_.back();
  checked.entry = planned.entry;
  checked.file.name = name.name;
  if (planned.off) {
    checked.off = true;
    return true;
  }
  bool toml = planned.entry->which == StatusFile::kTomlFile;
  if (toml) writesToml_ = true;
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
  if (planned.entry->which == StatusFile::kNumberFile) {
    return checkNumberFile(name.name, checked.file.place);
  }
  return true;
}

bool DryRun::checkNumberFile(const std::string& name, const OutputPlace& place) {
  writesNumbers_ = true;
  oldNumbers_ = readOldNumberFile(env_, name, keptIdentity(place));
  if (oldNumbers_.numbers) return true;
  numbersState_ = oldNumbers_.line != 0
                      ? "cannot be used: " + lineText(oldNumbers_.line) + ": " + oldNumbers_.reason
                      : "cannot be read: " + oldNumbers_.reason;
  return false;
}

bool DryRun::checkAreasFile(const std::string& name, const OutputPlace& place) {
  oldAreasName_ = name;
  oldAreas_ = readOldAreasFile(env_, name, keptIdentity(place), division_.key,
                               ngDivisionTable(division_.key, division_.description,
                                               ngDescriptionWidth(settings_.get())));
  if (!oldAreas_.merge) {
    if (oldAreas_.line != 0) {
      findings_.add(Severity::kError, Findings::kAreasFile, oldAreas_.line,
                    oldAreas_.reason + "; a run stops here");
      areasState_ = "cannot be merged: " + lineText(oldAreas_.line) +
                    " does not let Plovix split the file safely";
    } else {
      areasState_ = "cannot be read: " + oldAreas_.reason;
    }
    return false;
  }
  const TomlMergeCounts& counts = oldAreas_.merge->counts();
  for (size_t line : counts.repeatedDivisionLines) {
    findings_.add(Severity::kWarning, Findings::kAreasFile, line,
                  "a [[division]] table with the key \"" + division_.key +
                      "\" again; the revival lists the division twice");
  }
  if (counts.divisionFound && counts.divisionKey != division_.key) {
    findings_.add(Severity::kWarning, Findings::kAreasFile, counts.divisionKeyLine,
                  "key \"" + counts.divisionKey + "\" of the [[division]] table differs in case "
                  "from ngdivision \"" + division_.key + "\"; Plovix's areas carry \"" +
                      counts.divisionKey + "\", as the revival's editor compares keys exactly");
  }
  tomlExists_ = place.kind != OutputPlace::Kind::kMissing;
  return true;
}

std::unique_ptr<AreaFindings> DryRun::goThroughAreas() {
  run_ = std::make_unique<RunSettings>();
  readRunSettings(settings_.get(), run_.get());
  run_->ng.division = ngAreasDivisionKey(oldAreas_, run_->ng.division);
  run_->numbers = oldNumbers_.numbers.get();
  auto areas = std::make_unique<AreaFindings>(settings_.get(), input_.areas(),
                                              writesToml_ ? &run_->ng : nullptr, plan_, rendering_,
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
  areas->noteTagsGivenAgain(settings_.get(), input_.areas(), *run_);
  for (auto& checked : outputs_) {
    if (!checked->opened.ok() || !checked->file.staged) continue;
    Status written = checked->file.staged->flush();
    if (!written.ok()) {
      checked->opened = written;
      wouldFail_ = true;
    } else {
      checked->unchanged = env_->sameContent(checked->file.staged.get(), checked->file.place);
      if (checked->unchanged) checked->file.outcome = CommitOutcome::kUnchanged;
    }
  }
  checkCopyRoom();
  return areas;
}

// A run reserves the room of every copy before it replaces anything; the
// staged files stand where a run's would, so the free space is a run's.
void DryRun::checkCopyRoom() {
  std::vector<StagedOutput*> staged;
  for (auto& checked : outputs_) {
    if (checked->opened.ok() && checked->file.staged) staged.push_back(&checked->file);
  }
  uint64_t need = 0;
  uint64_t free = 0;
  StagedOutput* shortOf = copyWithoutRoom(env_, staged, &need, &free);
  if (shortOf == nullptr) return;
  for (auto& checked : outputs_) {
    if (&checked->file != shortOf) continue;
    std::string reason = "No space left on device: the copies into old files there need ";
    appendDecimal(&reason, static_cast<int64_t>(need));
    reason += " bytes, ";
    appendDecimal(&reason, static_cast<int64_t>(free));
    reason += " are free";
    checked->opened = Status::failure(reason);
  }
  wouldFail_ = true;
}

int checkWithSettings(const std::string& settingsName, Env* env, OutputLine* out) {
  DryRun run(env, out);
  return run.execute(settingsName);
}

}  // namespace plovix
