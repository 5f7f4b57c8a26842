/*
 * Reports what a run would do with the given settings and whether it would succeed, without
 * replacing an output. execute leads the way: preparation_ reads the settings, opens the input and
 * stages the outputs, goThroughAreas converts the areas into the staged files, and the show
 * methods print what came of it. Problems gather in findings_ and are printed near the end, so a
 * step that adds one has to come before showFindings. wouldFail_ starts from the result of the
 * preparation, and later steps raise it to true; it decides the last line and the return value.
 */
#include "check/check_run.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "check/dry_run.h"
#include "check/settings_findings.h"
#include "run/area_drop.h"
#include "run/area_writers.h"
#include "run/settings_keys.h"
#include "settings/settings_lines.h"
#include "text/decimal.h"
#include "text/message_text.h"

namespace plovix {

// Returns 1 when a run would fail, else 0. A failed preparation does not end the report: as long
// as the settings could be read, it goes on to the other files and the findings.
int DryRun::execute(const std::string& settingsName) {
  out_->writeLine("Dry run: the files are read as a run reads them; nothing is written.");
  out_->writeLine("");
  out_->writeLine("Files:");
  // Prepared as a run prepares, so that what a run would meet is met here.
  wouldFail_ = !preparation_.prepare(settingsName, nullptr);
  SettingsFile* settings = preparation_.settings();
  // Nothing below can do without the settings, so this is the one early end.
  if (settings == nullptr) {
    showFile("settings file", settingsName,
             "cannot be read: " + preparation_.settingsStatus().reason());
    out_->writeLine("");
    out_->writeLine("Result: a run would fail.");
    return 1;
  }
  // A file a run could not stage is what a run would fail on at its end.
  for (const PreparedOutput& output : preparation_.outputs()) {
    // Catches the failures known after the preparation; those of writing and of free space are
    // raised later, in flushOutputs and checkCopyRoom.
    if (!output.file.failure.ok()) wouldFail_ = true;
  }
  showFile("settings file", settingsName, "read" + lockState());
  const NgDivisionSetting& division = preparation_.division();
  if (!division.problem.ok()) {
    findings_.add(Severity::kError, 0, division.problem.line(),
                  division.problem.reason() + "; a run stops here");
  }
  if (!preparation_.logPlace().ok()) {
    showFile("log file", preparation_.logFile().text,
             "cannot be written: " + preparation_.logPlace().reason());
  }
  showInput();
  for (const PreparedEchoList& list : preparation_.echoLists()) {
    showFile(planEntry(StatusFile::kEchoList).label, list.name,
             list.read.ok() ? "read" : "cannot be read: " + list.read.reason());
  }
  noteAreasFile();
  findSettingsMistakes(settings, preparation_.plan().writes(StatusFile::kMeccaList), rendering_,
                       &findings_);
  std::unique_ptr<AreaFindings> areas;
  // `areas` stays null when the input gave no reader, and each use below tests for that.
  if (preparation_.input().areas() != nullptr) areas = goThroughAreas();
  if (areas) noteAreaDrop(*areas);
  // Has to follow goThroughAreas, which sets the failure, outcome and unchanged state of the
  // outputs.
  for (const PreparedOutput& output : preparation_.outputs()) showOutput(output);
  if (!tomlName_.empty()) {
    // Tables the areas file would get: with 120 areas converted and 3 left out, 117.
    showAreasFile(areas ? areas->converted() - areas->leftOutOfAreasFile() : 0);
  }
  showLog();
  showLeftovers();
  const InputFile& input = preparation_.input();
  const PlannedFile& planned = preparation_.plan().input;
  // Asked again after the pass over the areas, as an input that opened well can still fail while
  // it is read.
  if (input.areas() != nullptr && input.areas()->readError()) {
    showFile(planned.entry->label, planned.name.text,
             "a read failed: " + input.readFailureReason());
    wouldFail_ = true;
  }
  if (input.areas() != nullptr && !input.areas()->refusal().ok()) wouldFail_ = true;
  if (areas) showSummary(*areas);
  if (areas && preparation_.runSettings().numbers != nullptr) showNumbers();
  // Comes after showLog, which may add a finding of its own.
  showFindings();
  out_->writeLine("");
  out_->writeLine(wouldFail_ ? "Result: a run would fail." : "Result: a run would succeed.");
  return wouldFail_ ? 1 : 0;
}

// A run appends to its log at its end: whether it could, found without
// writing to the log or making it. A run goes on without it, so this is a
// warning, and the line where the settings name it is told.
void DryRun::showLog() {
  const FileName& log = preparation_.logFile();
  // Silent when the settings name no log, and when its place is bad, since execute has printed
  // that already.
  if (log.text.empty() || !preparation_.logPlace().ok()) return;
  Status appendable = preparation_.logAppendable();
  OutputPlace place;
  // `place` is looked at only when this succeeded; otherwise the log is neither called a FIFO nor
  // missing.
  bool inspected = env_->inspectOutput(log.text, &place).ok();
  if (appendable.ok() && inspected && place.fifo) {
    showFile("log file", log.text,
             "a FIFO; whether a process reads it can only be found by writing");
  } else if (appendable.ok()) {
    bool missing = inspected && place.kind == OutputPlace::Kind::kMissing;
    showFile("log file", log.text, missing ? "can be made and appended to" : "can be appended to");
  } else {
    showFile("log file", log.text, "cannot be appended to: " + appendable.reason());
    // A name too long for the lookup is an error of its line already.
    if (log.cut) return;
    SettingsLineScanner lines(preparation_.settings()->text());
    SettingsLine line;
    std::string key(keyName(Key::kLogFile));
    // 0 when no settings line gives the key, so the warning then names no line.
    size_t at = lines.find(key, &line) ? line.line : 0;
    findings_.add(Severity::kWarning, 0, at,
                  key + " " + quotedName(log.text, rendering_) + " cannot be appended to: " +
                      appendable.reason() + "; a run tells so and its lines are lost");
  }
}

void DryRun::showFindings() {
  out_->writeLine("");
  if (findings_.none()) {
    out_->writeLine("Findings: none.");
    return;
  }
  // Null when there is no areas file to name; the empty name is passed on then.
  const PreparedOutput* toml = areasOutput();
  out_->writeLine("Findings:");
  findings_.write(out_, shownText(preparation_.settingsName(), rendering_),
                  shownText(preparation_.plan().input.name.text, rendering_),
                  shownText(toml != nullptr ? toml->file.name : std::string(), rendering_));
}

void DryRun::showInput() {
  const RunPlan& plan = preparation_.plan();
  // With both inputs named, the reason takes the place of the input's name and state.
  if (plan.bothInputs) {
    showFile("input", preparation_.settingsName(), std::string(kBothInputsReason));
    return;
  }
  const InputFile& input = preparation_.input();
  const std::string& name = plan.input.name.text;
  std::string_view label = plan.input.entry->label;
  // Every line htick would refuse is listed below.
  if (input.husky) noteHuskyProblems(*input.husky);
  // The Husky problems are noted before this test, so they are told even when the input gave no
  // areas to read.
  if (input.areas() == nullptr) {
    showFile(label, name, "cannot be read: " + input.status.reason());
    return;
  }
  showFile(label, name, "read");
  // Starts at 1, as entry 0 is the input itself, shown just above.
  for (size_t i = 1; i < input.files.size(); ++i) {
    showFile("  included", input.files[i].first, "read");
  }
}

void DryRun::noteHuskyProblems(const FidoconfigReader& husky) {
  // The reader counts its files from 0 and the findings give 0 to the settings, so numbers move up
  // by one: the first included file is 1 to the reader and 2 here. The problems below are shifted
  // alike, and both have to agree for a finding to show the right name.
  for (size_t i = 1; i < husky.fileNames().size(); ++i) {
    findings_.nameFile(static_cast<int>(i) + 1, shownText(husky.fileNames()[i], rendering_));
  }
  for (const ConfigProblem& problem : husky.problems()) {
    // What htick refuses stops a run; the rest it reads otherwise than meant.
    findings_.add(problem.refused ? Severity::kError : Severity::kWarning, problem.file + 1,
                  problem.line, shownText(problem.message, rendering_), problem.order + 1);
  }
}

const PreparedOutput* DryRun::areasOutput() {
  for (const PreparedOutput& output : preparation_.outputs()) {
    // Null covers an areas file that is not among the outputs, is turned off, goes to a terminal
    // or could not be opened. Callers take it as nothing to tell.
    if (output.entry->which != StatusFile::kAreasFile) continue;
    if (output.off || output.terminal || !output.opened.ok()) return nullptr;
    return &output;
  }
  return nullptr;
}

void DryRun::noteAreasFile() {
  if (areasOutput() == nullptr) return;
  const OldAreasFile& oldAreas = preparation_.oldAreas();
  const std::string& key = preparation_.division().key;
  // Without a merge there are no counts to read. The reason is told here only when it has a line
  // of the areas file to stand at.
  if (!oldAreas.merge) {
    if (oldAreas.status.line() != 0) {
      findings_.add(Severity::kError, Findings::kAreasFile, oldAreas.status.line(),
                    oldAreas.status.reason() + "; a run stops here");
    }
    return;
  }
  const TomlMergeCounts& counts = oldAreas.merge->counts();
  for (size_t line : counts.repeatedDivisionLines) {
    findings_.add(Severity::kWarning, Findings::kAreasFile, line,
                  "a [[division]] table with the key \"" + quotedContent(key) +
                      "\" again; the revival lists the division twice");
  }
  // Needs the table to be there, as there is no key to compare otherwise. A table with "NET"
  // against a setting of "Net" is warned about; equal keys are not.
  if (counts.divisionFound && counts.divisionKey != key) {
    findings_.add(Severity::kWarning, Findings::kAreasFile, counts.divisionKeyLine,
                  "key \"" + quotedContent(counts.divisionKey) +
                      "\" of the [[division]] table differs in case from " +
                      std::string(keyName(Key::kNgDivision)) + " \"" + quotedContent(key) +
                      "\"; Plovix's areas carry \"" + quotedContent(counts.divisionKey) +
                      "\", as the revival's editor compares keys exactly");
  }
}

void DryRun::noteAreaDrop(const AreaFindings& areas) {
  // Needs the final counts, so it comes after the whole pass. A drop within the limit is not
  // mentioned.
  AreaDrop drop = measureAreaDrop(preparation_, areas.converted(), areas.leftOutOfAreasFile());
  if (!drop.beyondLimit()) return;
  if (allowDrop_) {
    findings_.add(Severity::kWarning, 1, 0,
                  dropCountsText(drop) + "; a run with --" + kAllowDropOptionName +
                      " replaces them (" + maxDropText(drop) + ")");
    return;
  }
  // The run's own message: the run would stop with it.
  findings_.add(Severity::kError, 1, 0, dropRefusedReason(drop));
  wouldFail_ = true;
}

// Goes through every area as a run does, writing the new content into the
// staged files as a run does, so that a disk too full for it shows here
// too; the staged files are dropped at the end, unseen.
std::unique_ptr<AreaFindings> DryRun::goThroughAreas() {
  const RunSettings& settings = preparation_.runSettings();
  bool writesToml = preparation_.plan().writes(StatusFile::kAreasFile);
  // The null tells AreaFindings to leave out its checks of the areas file.
  auto areas = std::make_unique<AreaFindings>(preparation_.settings(), preparation_.input().areas(),
                                              writesToml ? &settings.ng : nullptr, settings,
                                              preparation_.plan(), rendering_, &findings_);
  TomlMerge* merge = preparation_.oldAreas().merge.get();
  // Each writer points to its line and each sink to its writer. Holding them by unique_ptr keeps
  // those addresses when the vectors grow, and declaring the lines first lets them outlive the
  // writers.
  std::vector<std::unique_ptr<OutputLine>> lines;
  std::vector<std::unique_ptr<AreaSink>> writers;
  std::vector<AreaSink*> sinks;
  for (PreparedOutput& output : preparation_.outputs()) {
    // An output that could not be opened or staged gets no writer. The areas are gone through all
    // the same, so its failure hides no finding about them.
    if (!output.opened.ok() || !output.file.staged) continue;
    lines.push_back(
        std::make_unique<OutputLine>(output.file.staged.get(), Rendering::kRaw, output.lineEnd));
    writers.push_back(makeAreaWriter(output.entry->which, lines.back().get(), settings, merge));
    sinks.push_back(writers.back().get());
  }
  AreaReader* reader = preparation_.input().areas();
  // Set before the first area is read, or lines passed over at the top would go unheard.
  reader->tellPassedLines(areas.get());
  convertAreas(reader, settings, sinks, areas.get());
  areas->noteIdleRules();
  areas->noteDescriptions(preparation_.echoLists());
  // Before noteRepeated, as the second look still counts repeated tags through tell().
  areas->noteTagsGivenAgain(reader, settings);
  areas->noteRepeated();
  // The caller now owns `areas` and may drop it before the reader goes, which must not be left
  // pointing to it.
  reader->tellPassedLines(nullptr);
  if (areas->numberedPastFile()) wouldFail_ = true;
  // Flushed before the room is checked, as checkCopyRoom leaves out outputs that have failed by
  // then.
  flushOutputs();
  checkCopyRoom();
  return areas;
}

void DryRun::flushOutputs() {
  for (PreparedOutput& output : preparation_.outputs()) {
    StagedOutput& file = output.file;
    if (!output.opened.ok() || !file.staged) continue;
    // Flushed before the comparison, which needs the whole new content; a write error may also
    // show up only here. A file that failed is not compared.
    Status written = file.staged->flush();
    if (!written.ok()) {
      file.failure = written;
      wouldFail_ = true;
    } else {
      output.unchanged = env_->sameContent(file.staged.get(), file.place);
      if (output.unchanged) file.outcome = CommitOutcome::kUnchanged;
    }
  }
}

// A run reserves the room of every copy before it replaces anything; the
// staged files stand where a run's would, so the free space is a run's.
void DryRun::checkCopyRoom() {
  std::vector<StagedOutput*> staged;
  for (PreparedOutput& output : preparation_.outputs()) {
    // An output that has failed already is not counted towards the room needed.
    if (output.opened.ok() && output.file.failure.ok() && output.file.staged) {
      staged.push_back(&output.file);
    }
  }
  uint64_t need = 0;
  uint64_t free = 0;
  // `need` and `free` are used only when a file comes back. With 52000 and 4096 the reason ends
  // "need 52000 bytes, 4096 are free".
  StagedOutput* shortOf = copyWithoutRoom(env_, staged, &need, &free);
  if (shortOf == nullptr) return;
  std::string reason = "No space left on device: the copies into old files there need ";
  appendDecimal(&reason, static_cast<int64_t>(need));
  reason += " bytes, ";
  appendDecimal(&reason, static_cast<int64_t>(free));
  reason += " are free";
  // Points into the outputs of preparation_, so showOutput finds the failure there afterwards.
  shortOf->failure = Status::failure(reason);
  wouldFail_ = true;
}

int checkWithSettings(const std::string& settingsName, Env* env, OutputLine* out, bool allowDrop) {
  // A new DryRun for each call, since its findings and its result gather over one execute.
  DryRun run(env, out, allowDrop);
  return run.execute(settingsName);
}

}  // namespace plovix
