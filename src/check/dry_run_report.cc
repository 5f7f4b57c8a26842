/*
 * Writes the dry run's report to out_, from what preparation_ found and what the areas gave.
 * showOutput picks one state for each output, but for a usable areas file it only stores the name
 * in tomlName_, and showAreasFile writes that line once the number of areas is known. The summary
 * and the numbers likewise make sense only after the areas were gone through. Nothing here changes
 * wouldFail_ or adds a finding.
 */
#include "check/dry_run.h"

#include <algorithm>
#include <cstdint>

#include "run/settings_keys.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// An output whose new content equals its old.
constexpr std::string_view kUnchangedState = "unchanged: a run leaves it as it is";

}  // namespace

void DryRun::showFile(std::string_view label, std::string_view name, std::string_view state) {
  std::string* line = out_->startLine();
  line->append("  ").append(label);
  // Pads the label to 16 columns: "areas file" has 10 characters and gets 6 spaces. The min keeps
  // the unsigned subtraction from wrapping, so a label of 15 or more still gets one space.
  line->append(16 - std::min<size_t>(label.size(), 15), ' ');
  line->append(shownText(name, rendering_)).append(": ").append(state);
  out_->endLine();
}

// Returns a tail to put behind another state, hence the leading "; ", and an empty string when the
// lock was got.
std::string DryRun::lockState() {
  const LockResult& lock = preparation_.lock();
  switch (lock.outcome) {
    case LockOutcome::kHeld:
      return "";
    case LockOutcome::kBusy: {
      std::string state = "; another run writing in " + shownText(lock.folder, rendering_) +
                          " holds its lock now, a run would wait up to ";
      appendDecimal(&state, kLockWaitSeconds);
      return state + " seconds for it";
    }
    case LockOutcome::kUnlockable:
      return "; " + shownText(lock.folder, rendering_) + " takes no lock file (" +
             lock.reason.reason() + "), so runs at the same time are not kept apart there";
  }
  return "";
}

std::string DryRun::numbersState() {
  const OldNumberFile& numbers = preparation_.oldNumbers();
  const std::string& reason = numbers.status.reason();
  if (numbers.status.line() == 0) return "cannot be read: " + reason;
  return "cannot be used: " + lineText(numbers.status.line()) + ": " + reason;
}

std::string DryRun::areasState() {
  const OldAreasFile& areas = preparation_.oldAreas();
  if (areas.status.line() == 0) return "cannot be read: " + areas.status.reason();
  return "cannot be merged: " + lineText(areas.status.line()) +
         " does not let Plovix split the file safely";
}

// The first branch that matches decides, so the order matters: off and terminal come before
// failures, failures before what the content allows, and the FIFO before streams in general.
void DryRun::showOutput(const PreparedOutput& output) {
  std::string_view label = output.entry->label;
  bool toml = output.entry->which == StatusFile::kAreasFile;
  const StagedOutput& file = output.file;
  // Opening it, staging it or writing into it failed.
  const Status& failed = !output.opened.ok() ? output.opened : file.failure;
  if (output.off) {
    showFile(label, file.name, "off: not written");
  } else if (output.terminal) {
    showFile(label, file.name,
             env_->hasControllingTerminal()
                 ? "the terminal"
                 : "the terminal; there is none now, so it is discarded");
  } else if (!failed.ok()) {
    showFile(label, file.name, "cannot be written: " + failed.reason());
  } else if (output.entry->which == StatusFile::kControlFile && !output.oldRead.ok()) {
    // Read for the count of the areas it holds.
    showFile(label, file.name, "cannot be read: " + output.oldRead.reason());
  } else if (file.method == CommitMethod::kStream && file.place.fifo) {
    showFile(label, file.name, "a FIFO; whether a process reads it can only be found by writing");
  } else if (output.entry->which == StatusFile::kNumberFile && !preparation_.oldNumbers().numbers) {
    // Without usable numbers the file is reported by its reason, even though it could be opened
    // for writing.
    showFile(label, file.name, numbersState());
  } else if (toml && !preparation_.oldAreas().merge) {
    // Ruling out a null merge here is what lets showAreasFile dereference it.
    showFile(label, file.name, areasState());
  } else if (toml) {
    // Writes no line yet: the text needs the count of areas, so name and unchanged state wait for
    // showAreasFile.
    tomlName_ = file.name;
    tomlUnchanged_ = output.unchanged;
  } else if (file.method == CommitMethod::kStream && !toml) {
    showFile(label, file.name,
             "can be written, as a stream; whether it takes every byte (a full device) can "
             "only be found by writing");
  } else if (output.unchanged) {
    // Tested before the copy, since an unchanged output is left as it is and how it would be
    // committed no longer matters.
    showFile(label, file.name, "can be written; " + std::string(kUnchangedState));
  } else if (file.method == CommitMethod::kCopy) {
    showFile(label, file.name, "can be written; committed by copy: " + file.copyReason);
  } else {
    showFile(label, file.name, "can be written");
  }
}

void DryRun::showLeftovers() {
  for (const PreparedOutput& output : preparation_.outputs()) {
    for (const Leftover& leftover : output.leftovers) {
      // The removal status is a forecast: the rehearsal itself removes nothing.
      std::string verdict = leftover.removal.ok()
                                ? "a run would remove it"
                                : "a run could not remove it (" + leftover.removal.reason() + ")";
      showFile("leftover", leftover.path,
               verdict + ": a temporary file left by a run that was stopped");
    }
  }
}

// Needs tomlName_ from showOutput, which sets it only for an areas file that can be opened and
// merged. `written` is the number of areas the run would put into the division.
void DryRun::showAreasFile(size_t written) {
  const OldAreasFile& oldAreas = preparation_.oldAreas();
  std::string division = "division \"" + preparation_.division().key + "\"";
  std::string state = "can be written; ";
  const PreparedOutput* toml = areasOutput();
  // No output or no file yet means there is nothing to merge with, so only the new division is
  // described.
  if (toml == nullptr || toml->file.place.kind == OutputPlace::Kind::kMissing) {
    state += "a new file: " + division + " and " + counted(written, "area") + " in it";
  } else if (!oldAreas.read) {
    state += "not a regular file, nothing to keep: " + division + " and " +
             counted(written, "area") + " in it; whether it takes every byte can only be " +
             "found by writing";
  } else {
    // With 12 areas replaced, 14 written, 3 others and 2 divisions kept, this reads "replaces 12
    // areas of division ... with 14, keeps 3 other areas and 2 divisions".
    const TomlMergeCounts& counts = oldAreas.merge->counts();
    state += "replaces " + counted(counts.replacedAreas, "area") + " of " + division + " with ";
    appendDecimal(&state, static_cast<int64_t>(written));
    state += ", keeps " + counted(counts.keptAreas, "other area") + " and " +
             counted(counts.keptDivisions, "division");
    if (!counts.divisionFound) state += ", adds the table of " + division;
  }
  if (tomlUnchanged_) state.append("; ").append(kUnchangedState);
  showFile("areas file", tomlName_, state);
  // An empty name again means that no line is waiting.
  tomlName_.clear();
}

void DryRun::showSummary(const AreaFindings& areas) {
  out_->writeLine("");
  out_->writeLine("Areas:");
  std::string* line = out_->startLine();
  line->append("  ");
  // Null when the input was not read through the husky reader; the count of lines, its wording and
  // the passthrough count all depend on it.
  const FidoconfigReader* husky = preparation_.input().husky.get();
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
  // One line for each access level, with the number of areas counted under it.
  for (const auto& level : areas.levels()) {
    line = out_->startLine();
    line->append("  access level ").append(quoted(level.first, rendering_)).append(": ");
    appendDecimal(line, static_cast<int64_t>(level.second));
    out_->endLine();
  }
}

// The numbers of the number file as this run would hand them out: each
// tag that gets a number for the first time, and each tag whose numbers
// stay free because the run does not convert it (or not as often).
void DryRun::showNumbers() {
  // The settings must hold a numbers object here, as it is dereferenced unchecked.
  const AreaNumbers& numbers = *preparation_.runSettings().numbers;
  out_->writeLine("");
  out_->writeLine("Numbers:");
  const std::vector<NewNumber>& given = numbers.newNumbers();
  // When the file held no number, every number given is new, and one line with the count replaces
  // a line for each tag.
  if (numbers.startedEmpty() && !given.empty()) {
    out_->writeLine("  the number file holds no number yet: " + counted(given.size(), "area") +
                    " numbered from " + std::string(keyName(Key::kFirstNr)) + " on, as without it");
  } else {
    for (const NewNumber& number : given) {
      std::string* line = out_->startLine();
      line->append("  new number ");
      appendDecimal(line, number.number);
      line->append(": ").append(shownText(number.tag, rendering_));
      out_->endLine();
    }
  }
  NumberedTags free(numbers, NumberedTags::Which::kFree);
  std::string list;
  while (free.next()) {
    list.clear();
    // The numbers are gathered before the line is started, because the count chooses the wording:
    // 4 alone gives "number 4", 4 and 9 give "numbers 4, 9".
    size_t count = 0;
    int64_t number = 0;
    while (free.nextNumber(&number)) {
      if (count++ > 0) list.append(", ");
      appendDecimal(&list, number);
    }
    std::string* line = out_->startLine();
    line->append(count == 1 ? "  left free: number " : "  left free: numbers ").append(list);
    line->append(" of ").append(shownText(free.tag(), rendering_));
    out_->endLine();
  }
  // Written only when neither part above had anything to tell, so the heading never stands alone.
  if (given.empty() && numbers.freeTagCount() == 0) {
    out_->writeLine("  every area keeps its number; none free");
  }
}

}  // namespace plovix
