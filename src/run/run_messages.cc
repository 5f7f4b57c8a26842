/*
 * Puts a stopped or failed run into console lines, in most cases an error line in the user's
 * language and then the reason. One function reads what the preparation left behind and tells a
 * single cause; the other goes through the staged outputs, before or after a commit, and tells
 * each that failed. Both only read the run's state and print, so the run's decisions are already
 * made when they are called.
 */
#include "run/run_messages.h"

#include <string>

#include "run/console_texts.h"
#include "text/decimal.h"

namespace plovix {

namespace {

// Tells why the input cannot be read.
void showInputFailure(const RunPreparation& preparation, const InputFile& input,
                      OutputLine* console, Language language) {
  // The status already carries the file and line at fault, so the reason stands at that place and
  // no general input error precedes it.
  if (input.refusedHusky) {
    console::showReason(console, input.status.where(""), input.status.reason());
    return;
  }
  const std::string& name = preparation.plan().input.name.text;
  console::showInputError(console, name, language);
  console::showReason(console, name, input.status.reason());
}

// Tells why `output` cannot be opened or its old content used.
void showOutputFailure(const PreparedOutput& output, OutputLine* console, Language language) {
  const std::string& name = output.file.name;
  if (!output.opened.ok()) {
    console::showOutputError(console, name, language);
    console::showReason(console, name, output.opened.reason());
    return;
  }
  console::showOutputError(console, name, language);
  console::showReason(console, output.oldReadWhere(), output.oldRead.reason());
}

}  // namespace

// The order of the tests matters: a stop before the input was opened also leaves areas() null. The
// log place, the division and the two named inputs are therefore tested before it, or the input
// would be blamed for their failure.
void showPreparationFailure(RunPreparation* preparation, OutputLine* console, Language language) {
  const std::string& settingsName = preparation->settingsName();
  if (preparation->settings() == nullptr) {
    if (preparation->settingsRead() == SettingsRead::kCannotRead) {
      console::showSettingsReadError(console, settingsName);
    } else {
      console::showSettingsError(console, settingsName);
    }
    console::showReason(console, settingsName, preparation->settingsStatus().reason());
  } else if (!preparation->logPlace().ok()) {
    console::showReason(console, preparation->logFile().text, preparation->logPlace().reason());
  } else if (preparation->lock().outcome == LockOutcome::kBusy) {
    std::string reason = "another run writing here held its lock for ";
    // The same constant lockOutputs() waits with, so the time told is the run's limit.
    appendDecimal(&reason, kLockWaitSeconds);
    console::showReason(console, preparation->lock().folder, reason + " seconds; nothing replaced");
  } else if (const NgDivisionSetting& division = preparation->division(); !division.problem.ok()) {
    console::showReason(console, division.problem.where(settingsName), division.problem.reason());
  } else if (preparation->plan().bothInputs) {
    console::showReason(console, settingsName, kBothInputsReason);
  } else if (preparation->input().areas() == nullptr) {
    showInputFailure(*preparation, preparation->input(), console, language);
  } else if (const PreparedEchoList* list = preparation->failedEchoList()) {
    // An echo list is read as the input is, and fails as it fails.
    console::showInputError(console, list->name, language);
    console::showReason(console, list->name, list->read.reason());
  } else {
    for (const PreparedOutput& output : preparation->outputs()) {
      // An output turned off was never opened and cannot be at fault. Only the first one not ready
      // is told, as a run stops opening there.
      if (output.off || output.ready()) continue;
      showOutputFailure(output, console, language);
      return;
    }
  }
}

bool showOutputFailures(const std::vector<StagedOutput*>& outputs, bool commitStarted,
                        OutputLine* console, Language language) {
  bool anyFailed = false;
  for (const StagedOutput* output : outputs) {
    if (output->failure.ok()) continue;
    anyFailed = true;
    console::showOutputWriteError(console, output->name, language);
    console::showReason(console, output->name, output->failure.reason());
    if (output->outcome == CommitOutcome::kPartlyWritten) {
      console::showReason(console, output->name, kPartlyWrittenReason);
    }
  }
  // A commit that failed half way says what each file holds now.
  if (!commitStarted || !anyFailed) return anyFailed;
  // Goes through all outputs again, those that did not fail included: with replaced, kept, kept
  // and a failure on the second, three lines follow its error. A partly written file was told
  // above.
  for (const StagedOutput* output : outputs) {
    if (output->method == CommitMethod::kStream) continue;
    if (output->outcome == CommitOutcome::kReplaced) {
      console::showReason(console, output->name, kReplacedReason);
    } else if (output->outcome == CommitOutcome::kKept) {
      console::showReason(console, output->name, kKeptReason);
    } else if (output->outcome == CommitOutcome::kUnchanged) {
      console::showReason(console, output->name, kUnchangedReason);
    }
  }
  return anyFailed;
}

}  // namespace plovix
