/*
 * Rehearses a run without writing its files and reports what the run would do. One DryRun object
 * reads the settings, opens the input, probes the outputs and then sends the areas through
 * visitAreas, the loop a real conversion uses. The steps share their results through members, so
 * their order matters: the division and the input's files must be known before the outputs are
 * checked. Lines about files, areas and the result go out as they are reached, while likely
 * mistakes gather in findings_ and are written near the end. The exit status is 1 as soon as one
 * step has set wouldFail_, else 0.
 */
#include "driver/check_run.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/area_findings.h"
#include "driver/findings.h"
#include "driver/ng_areas_file.h"
#include "driver/platform.h"
#include "driver/run_files.h"
#include "driver/run_settings.h"
#include "driver/settings_findings.h"
#include "output/decimal.h"
#include "output/ng_division.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// The outputs a run would write, in the order it opens them.
struct CheckedOutput {
  std::string_view label;
  std::string_view key;
  std::string_view fallback;  // empty: only when the key is given
};

// The order decides who gets the blame when two outputs are one file: the later one is reported as
// being the same as the earlier.
constexpr CheckedOutput kOutputs[] = {
    {"control file", "fileareactl", "netfile.ctl"},
    {"MECCA list", "meccalist", "filearea.mec"},
    {"ASCII list", "asciilist", "CON"},
    {"TOML file", "ngareas", ""},
};

// One dry run and its report.
class DryRun {
 public:
  // Both pointers are borrowed and must outlive the object. The rendering comes from the locale,
  // not from what `out` writes to.
  DryRun(FileOpener* opener, OutputLine* out)
      : opener_(opener), out_(out), rendering_(localeRendering()) {}

  // Call it once per object: findings, earlier outputs and the failure flag pile up and are not
  // reset.
  int execute(const std::string& settingsName);

 private:
  // Writes "  LABEL  NAME: STATE".
  void showFile(std::string_view label, std::string_view name, std::string_view state);
  // True when the areas can be gone through, which may hold even though a run would fail.
  bool openInput();
  void checkOutputs();
  void checkOutput(const CheckedOutput& output);
  const std::string* earlierNameOf(const WriteProbe& probe) const;
  // Reads the areas file as a run would for its merge and tells what a run
  // would do with it.
  void checkAreasFile(const std::string& name, const WriteProbe& probe);
  // The areas file's line, once the areas it gets are counted.
  void showAreasFile(size_t written);
  void noteHuskyProblems(const FidoconfigReader& husky);
  void goThroughAreas();
  void showSummary(const AreaFindings& areas);

  FileOpener* opener_;
  OutputLine* out_;
  Rendering rendering_;
  // Goes from false to true and never back, so later steps can go on reporting after a failure.
  bool wouldFail_ = false;
  std::string settingsName_;
  FileIdentity settingsIdentity_;
  std::unique_ptr<SettingsFile> settings_;
  std::string inputName_;
  std::string_view inputLabel_ = "TTick input";
  InputFile input_;
  std::vector<std::pair<std::string, WriteProbe>> earlier_;  // outputs checked so far
  bool writesToml_ = false;
  NgDivisionSetting division_;
  std::string tomlName_;       // set while its line waits for the count of areas
  std::string oldAreasName_;   // the areas file's name, for its findings
  bool tomlExists_ = false;
  OldAreasFile oldAreas_;
  Findings findings_;
};

void DryRun::showFile(std::string_view label, std::string_view name, std::string_view state) {
  std::string* line = out_->startLine();
  line->append("  ").append(label);
  // Names start in one column: "control file" has 12 characters and gets 4 blanks, 16 in all. The
  // cap at 15 leaves at least one blank after a longer label and keeps the unsigned subtraction
  // from wrapping.
  line->append(16 - std::min<size_t>(label.size(), 15), ' ');
  line->append(shownText(name, rendering_)).append(": ").append(state);
  out_->endLine();
}

int DryRun::execute(const std::string& settingsName) {
  settingsName_ = settingsName;
  out_->writeLine("Dry run: the files are read as a run reads them; nothing is written.");
  out_->writeLine("");
  out_->writeLine("Files:");
  SettingsCopy copy = readSettingsCopy(opener_, settingsName);
  // Without settings no input or output name is known, so the report ends here, with no areas or
  // findings.
  if (copy.result != SettingsRead::kRead) {
    showFile("settings file", settingsName, "cannot be read: " + copy.reason);
    out_->writeLine("");
    out_->writeLine("Result: a run would fail.");
    return 1;
  }
  showFile("settings file", settingsName, "read");
  settingsIdentity_ = copy.identity;
  settings_ = std::move(copy.settings);
  division_ = readNgDivision(settings_.get());
  // A run stops at this problem, but the dry run goes on so that one report shows the other
  // mistakes too.
  if (!division_.problem.empty()) {
    findings_.add(0, division_.line, "ngdivision: " + division_.problem + "; a run stops here");
    wouldFail_ = true;
  }
  // Must come before checkOutputs, which compares each probed output with the files in input_.
  bool inputOpen = openInput();
  checkOutputs();
  findSettingsMistakes(settings_->text(), rendering_, &findings_);
  if (inputOpen) {
    goThroughAreas();
  } else if (!tomlName_.empty()) {
    showAreasFile(0);
  }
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
  InputChoice choice = chooseInput(settings_.get());
  inputName_ = choice.file.name;
  // The conflict lies in the settings, so the line carries the settings file's name instead of an
  // input's.
  if (choice.both) {
    showFile("input", settingsName_, std::string(kBothInputsReason));
    wouldFail_ = true;
    return false;
  }
  if (choice.husky) inputLabel_ = "Husky input";
  input_ = openChosenInput(opener_, choice);
  FidoconfigReader* husky = input_.husky.get();
  if (!input_.refusedLine.empty()) {
    // Every line htick would refuse is listed below; the areas are still
    // gone through for the rest of the report.
    std::string reason;
    husky = input_.refusedHusky.get();
    if (husky == nullptr || !husky->start(&reason)) {
      showFile(inputLabel_, inputName_, "cannot be read: " + reason);
      wouldFail_ = true;
      return false;
    }
    // Moving the owner leaves the reader where it is, so the plain pointer `husky` stays good for
    // the lines below.
    input_.husky = std::move(input_.refusedHusky);
    wouldFail_ = true;
  }
  // Done before the check for areas, so the problems are listed even when the input turns out
  // unreadable.
  if (husky != nullptr) noteHuskyProblems(*husky);
  if (input_.areas() != nullptr) {
    showFile(inputLabel_, inputName_, "read");
    // Entry 0 is the input itself, already shown above.
    for (size_t i = 1; i < input_.files.size(); ++i) {
      showFile("  included", input_.files[i].first, "read");
    }
    return true;
  }
  showFile(inputLabel_, inputName_, "cannot be read: " + input_.reason);
  wouldFail_ = true;
  return false;
}

void DryRun::noteHuskyProblems(const FidoconfigReader& husky) {
  // Findings use 0 for the settings and 1 for the input, so the reader's file numbers move up by
  // one: its file 2 becomes file 3 here, both for the name and for the problems below.
  for (size_t i = 1; i < husky.fileNames().size(); ++i) {
    findings_.nameFile(static_cast<int>(i) + 1, shownText(husky.fileNames()[i], rendering_));
  }
  for (const ConfigProblem& problem : husky.problems()) {
    findings_.add(problem.file + 1, problem.line, shownText(problem.message, rendering_));
  }
}

void DryRun::checkOutputs() {
  for (const CheckedOutput& output : kOutputs) checkOutput(output);
}

void DryRun::checkOutput(const CheckedOutput& output) {
  if (output.fallback.empty() && settings_->findValue(output.key) != 0) return;
  // Set before the probe, so the areas are checked for this file's sake even when it cannot be
  // written.
  if (output.key == "ngareas") writesToml_ = true;
  FileName file = fileNameFromSettings(settings_.get(), output.key, output.fallback);
  std::string reason;
  if (file.cut) {
    reason = std::string(kNameTooLongReason);
  } else if (equalsFolded(file.name, "con")) {
    showFile(output.label, file.name,
             opener_->hasControllingTerminal()
                 ? "the terminal"
                 : "the terminal; there is none now, so it is discarded");
    return;
  } else {
    WriteProbe probe = opener_->probeWriting(file.name);
    const std::string* same = earlierNameOf(probe);
    // Being the same file outweighs the probe's own reason. The name is copied here, before
    // emplace_back may move the strings that `same` can point into.
    reason = same != nullptr ? "is the same file as " + *same : probe.reason;
    earlier_.emplace_back(file.name, probe);
  }
  if (reason.empty() && output.key == "ngareas") {
    // The last entry is this output's own probe: a cut name has a reason, and the terminal has
    // returned already.
    checkAreasFile(file.name, earlier_.back().second);
    return;
  }
  if (reason.empty()) {
    showFile(output.label, file.name, "can be written");
    return;
  }
  showFile(output.label, file.name, "cannot be written: " + reason);
  wouldFail_ = true;
}

// A run refuses an output that is a file it opened before: the settings
// file, the input, or an earlier output, also one that does not exist yet.
const std::string* DryRun::earlierNameOf(const WriteProbe& probe) const {
  if (probe.identity.sameRegularFile(settingsIdentity_)) return &settingsName_;
  for (const auto& file : input_.files) {
    if (probe.identity.sameRegularFile(file.second)) return &file.first;
  }
  for (const auto& earlier : earlier_) {
    if (probe.identity.sameRegularFile(earlier.second.identity)) return &earlier.first;
    // Files that do not exist yet have no identity to compare, but their resolved paths match:
    // "out.txt" and "./out.txt" both become the current folder's path plus "/out.txt". Probes that
    // found no path are left out, or two of them would count as one file.
    if (!probe.path.empty() && probe.path == earlier.second.path) return &earlier.first;
  }
  return nullptr;
}

void DryRun::checkAreasFile(const std::string& name, const WriteProbe& probe) {
  oldAreasName_ = name;
  oldAreas_ = readOldAreasFile(opener_, name, probe.identity, division_.key,
                               ngDivisionTable(division_.key, division_.description));
  if (!oldAreas_.merge) {
    // A line number means the content was read but cannot be split there; 0 means the file could
    // not be read, and no finding can point at a line.
    if (oldAreas_.line != 0) {
      findings_.add(Findings::kAreasFile, oldAreas_.line, oldAreas_.reason + "; a run stops here");
      showFile("TOML file", name, "cannot be merged: " + lineText(oldAreas_.line) +
                                      " does not let Plovix split the file safely");
    } else {
      showFile("TOML file", name, "cannot be read: " + oldAreas_.reason);
    }
    wouldFail_ = true;
    return;
  }
  const TomlMergeCounts& counts = oldAreas_.merge->counts();
  // Repeated tables are findings only; they do not make the run fail.
  for (size_t line : counts.repeatedDivisionLines) {
    findings_.add(Findings::kAreasFile, line, "a [[division]] table with the key \"" + division_.key +
                               "\" again; the revival lists the division twice");
  }
  // The probe leaves both numbers 0 when nothing is there. Devices count as existing too, which
  // `regular` would not tell.
  tomlExists_ = probe.identity.device != 0 || probe.identity.inode != 0;
  // From here the file's line is pending, until showAreasFile tells it and clears the name.
  tomlName_ = name;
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
             counted(written, "area") + " in it";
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

void DryRun::goThroughAreas() {
  RunSettings run;
  readRunSettings(settings_.get(), &run);
  AreaFindings areas(settings_.get(), input_.areas(), writesToml_ ? &run.ng : nullptr, rendering_,
                     &findings_);
  visitAreas(settings_.get(), input_.areas(), run, &areas);
  areas.noteIdleRules();
  // With 10 areas converted and 2 of them left out of this file, the line tells 8. It has to
  // precede showSummary, which starts the next section.
  if (!tomlName_.empty()) showAreasFile(areas.converted() - areas.leftOutOfAreasFile());
  // visitAreas just ends when no further tag comes, so a failed read looks like the end of the
  // input until the reader is asked. The input then gets a second line after its "read", and the
  // summary counts the areas reached so far.
  if (input_.areas()->readError()) {
    showFile(inputLabel_, inputName_, "a read failed: " + input_.readFailureReason());
    wouldFail_ = true;
  }
  showSummary(areas);
}

void DryRun::showSummary(const AreaFindings& areas) {
  out_->writeLine("");
  out_->writeLine("Areas:");
  std::string* line = out_->startLine();
  line->append("  ");
  const FidoconfigReader* husky = input_.husky.get();
  // The Husky reader keeps its own count of lines; for the other input the visitor's count is
  // used.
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

// Each call gets a fresh DryRun, so nothing carries over from one check to the next.
int checkWithSettings(const std::string& settingsName, FileOpener* opener, OutputLine* out) {
  DryRun run(opener, out);
  return run.execute(settingsName);
}

}  // namespace plovix
