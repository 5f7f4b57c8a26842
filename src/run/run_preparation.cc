#include "run/run_preparation.h"

#include <utility>

#include "output/ng_division.h"
#include "run/old_control_file.h"
#include "run/run_log.h"

namespace plovix {

bool RunPreparation::prepare(const std::string& settingsName, PreparationObserver* observer) {
  bool read = readSettings(settingsName);
  if (observer != nullptr) observer->settingsRead();
  if (!read) return false;
  // A run stops at the first failure; a rehearsal notes it and goes on, so
  // that it can tell every one.
  bool ready = true;
  auto goOn = [&](bool ok) {
    ready = ready && ok;
    return ok || mode_ != PreparationMode::kRun;
  };
  if (!goOn(runSettings_.division.problem.ok())) return false;
  plan_ = makeRunPlan(runSettings_);
  if (!goOn(checkLogPlace())) return false;
  bool inputOpen = openInput();
  if (inputOpen) openLog();
  if (inputOpen && observer != nullptr) observer->inputOpened();
  if (!goOn(inputOpen)) return false;
  if (mode_ == PreparationMode::kListFiles) {
    inspectOutputs();
    return ready;
  }
  if (!goOn(readEchoLists(observer))) return false;
  if (!goOn(lockOutputs())) return false;
  if (!goOn(openOutputs(observer))) return false;
  stageOutputs();
  settleRunSettings();
  return ready;
}

bool RunPreparation::readSettings(const std::string& name) {
  settingsName_ = name;
  SettingsCopy copy = readSettingsCopy(env_, name);
  settingsRead_ = copy.result;
  settingsStatus_ = copy.status;
  if (copy.result != SettingsRead::kRead) return false;
  earlier_.push_back({name, copy.identity, {}});
  settings_ = std::move(copy.settings);
  settingsFile_ = std::move(copy.file);
  plovix::readRunSettings(settings_.get(), &runSettings_);
  logFile_ = runSettings_.file(Key::kLogFile).name;
  return true;
}

// A log a run as root may not write stops the run before anything is read
// through the place that refuses it; every other trouble with the log is
// told at the end and changes nothing else.
bool RunPreparation::checkLogPlace() {
  if (logFile_.text.empty() || logFile_.cut) return true;
  OutputPlace place;
  Status inspected = env_->inspectOutput(logFile_.text, &place);
  if (inspected.untrusted()) logPlace_ = inspected;
  return logPlace_.ok();
}

std::string RunPreparation::fileOfTheRunAtLog() const {
  OutputPlace place;
  if (!env_->inspectOutput(logFile_.text, &place).ok() ||
      place.kind == OutputPlace::Kind::kStream) {
    return "";
  }
  for (const EarlierFile& file : earlier_) {
    if (place.identity.sameRegularFile(file.identity)) return file.name;
  }
  // An output is known by its place, also before it is opened or made.
  for (const PlannedFile& planned : plan_.outputs) {
    OutputPlace output;
    if (!planned.off && !planned.name.cut && env_->inspectOutput(planned.name.text, &output).ok() &&
        (output.path == place.path || place.identity.sameRegularFile(output.identity))) {
      return planned.name.text;
    }
  }
  return "";
}

void RunPreparation::openLog() {
  if (logOpened_ || mode_ != PreparationMode::kRun) return;
  logOpened_ = true;
  if (logFile_.text.empty() || !logPlace_.ok()) return;
  if (logFile_.cut) {
    logStatus_ = Status::failure(nameTooLongReason());
    return;
  }
  std::string clash = fileOfTheRunAtLog();
  if (clash.empty()) logStatus_ = env_->openLog(logFile_.text, &log_);
  // What was opened is compared too: the name may have changed meanwhile.
  for (const EarlierFile& file : earlier_) {
    if (log_ && log_->identity().sameRegularFile(file.identity)) clash = file.name;
  }
  if (!clash.empty()) {
    log_.reset();
    logStatus_ = Status::failure("is the same file as " + clash);
    return;
  }
  if (log_) tellStopOnSignal(env_, log_.get(), settingsName_);
}

Status RunPreparation::logAppendable() const {
  if (logFile_.text.empty() || !logPlace_.ok()) return Status();
  if (logFile_.cut) return Status::failure(nameTooLongReason());
  std::string clash = fileOfTheRunAtLog();
  if (!clash.empty()) return Status::failure("is the same file as " + clash);
  return env_->appendable(logFile_.text);
}

// Two runs that write the same outputs would mix them: the later one waits
// for the earlier one, before it reads any output's old content. A
// rehearsal only looks whether the lock is free and makes no lock file.
bool RunPreparation::lockOutputs() {
  bool rehearsal = mode_ == PreparationMode::kRehearsal;
  std::vector<std::string> folders;
  for (const PlannedFile& planned : plan_.outputs) {
    OutputPlace place;
    if (planned.off || planned.name.cut || namesConsole(planned.name) ||
        !env_->inspectOutput(planned.name.text, &place).ok() ||
        place.kind == OutputPlace::Kind::kStream) {
      continue;
    }
    folders.push_back(place.folder);
  }
  lock_ = env_->lockFolders(folders, rehearsal ? 0 : kLockWaitSeconds, !rehearsal, &heldLock_);
  // A rehearsal only looks: a run started beside it must not wait for it.
  if (rehearsal) heldLock_.reset();
  return rehearsal || lock_.outcome != LockOutcome::kBusy;
}

Status RunPreparation::lockStillHeld() const {
  return heldLock_ ? heldLock_->stillHeld() : Status();
}

bool RunPreparation::openInput() {
  if (plan_.bothInputs) return false;
  bool husky = plan_.input.entry->which == StatusFile::kHuskyInput;
  input_ = openChosenInput(env_, InputChoice{plan_.input.name, husky, runSettings_.charset});
  bool refused = input_.refusedHusky != nullptr;
  if (refused && mode_ == PreparationMode::kRehearsal) {
    // Every line htick would refuse is told by --check; the areas are
    // still gone through for the rest of its report.
    FidoconfigReader* refusedHusky = input_.refusedHusky.get();
    Status started = refusedHusky != nullptr ? refusedHusky->start() : Status::failure("");
    if (!started.ok()) {
      input_.status = started;
      return false;
    }
    input_.husky = std::move(input_.refusedHusky);
  }
  if (input_.areas() == nullptr) return false;
  // No output may be one of the files the areas come from.
  for (const auto& file : input_.files) earlier_.push_back({file.first, file.second, {}});
  return !refused;
}

// Read before any output is opened, so that a list that cannot be read
// stops a run with nothing created; read only, never checked against the
// outputs.
bool RunPreparation::readEchoLists(PreparationObserver* observer) {
  if (plan_.echoLists.empty()) return true;
  echoDescriptions_ = std::make_unique<EchoDescriptions>(runSettings_.charset);
  runSettings_.echoDescriptions = echoDescriptions_.get();
  bool allRead = true;
  for (const PlannedFile& planned : plan_.echoLists) {
    echoLists_.push_back(PreparedEchoList{planned.name.text, readEchoList(planned.name)});
    const PreparedEchoList& list = echoLists_.back();
    if (!list.read.ok()) {
      allRead = false;
      if (mode_ == PreparationMode::kRun) return false;
    } else if (observer != nullptr) {
      observer->echoListRead(list);
    }
  }
  return allRead;
}

Status RunPreparation::readEchoList(const FileName& name) {
  std::unique_ptr<OpenFile> file;
  Status opened =
      name.cut ? Status::failure(nameTooLongReason()) : env_->openForReading(name.text, &file);
  if (!opened.ok()) {
    // A list of nothing keeps the numbers of the later lists those of the
    // settings' order.
    echoDescriptions_->addList(std::string_view()).ignore();
    return opened;
  }
  Status read = echoDescriptions_->addList(file.get());
  // The system's words for it, where it has them.
  if (!read.ok() && !file->failure().ok()) read = file->failure();
  file->close().ignore();  // only read: a read that failed is told already
  return read;
}

const PreparedEchoList* RunPreparation::failedEchoList() const {
  for (const PreparedEchoList& list : echoLists_) {
    if (!list.read.ok()) return &list;
  }
  return nullptr;
}

bool RunPreparation::openOutputs(PreparationObserver* observer) {
  bool allOpen = true;
  // Reserved whole: the caller keeps pointers to the outputs.
  outputs_.reserve(plan_.outputs.size());
  for (const PlannedFile& planned : plan_.outputs) {
    outputs_.emplace_back();
    bool open = openOutput(planned, &outputs_.back());
    if (open && observer != nullptr) observer->outputOpened(outputs_.back());
    allOpen = allOpen && open;
    if (!open && mode_ == PreparationMode::kRun) return false;
  }
  return allOpen;
}

bool RunPreparation::openOutput(const PlannedFile& planned, PreparedOutput* output) {
  const FileName& name = planned.name;
  output->entry = planned.entry;
  output->file.name = name.text;
  output->off = planned.off;
  if (planned.off) return true;
  output->terminal = namesConsole(name);
  if (output->terminal) {
    // The console device; without a controlling terminal (cron), or in a
    // quiet run, what would have gone there is dropped.
    if (openTerminal_) output->file.file = env_->openControllingTerminal();
  } else {
    bool rehearsal = mode_ == PreparationMode::kRehearsal;
    output->opened = name.cut
                         ? Status::failure(nameTooLongReason())
                         : plovix::openOutput(env_, name.text, earlier_, rehearsal, &output->file);
    if (!output->opened.ok()) return false;
    earlier_.push_back(earlierFileOf(output->file));
  }
  // --check has no old content to tell of on the terminal.
  if (!output->terminal || mode_ == PreparationMode::kRun) readOldContent(output);
  // The terminal keeps CR LF whatever the files get; a file read by
  // programs of Unix descent gets LF alone.
  output->lineEnd = output->terminal ? LineEnd::kCrLf : runSettings_.lineEnd;
  if (planned.entry->lineEnd == LineEndRule::kLf) output->lineEnd = LineEnd::kLf;
  // A writer that ends its lines itself ends them with LF in a file.
  if (planned.entry->lineEnd == LineEndRule::kWriter && !output->terminal) {
    output->lineEnd = LineEnd::kLf;
  }
  return output->oldRead.ok();
}

void RunPreparation::readOldContent(PreparedOutput* output) {
  const StagedOutput& file = output->file;
  if (output->entry->which == StatusFile::kAreasFile) {
    const NgDivisionSetting& division = runSettings_.division;
    std::string table =
        ngDivisionTable(division.key, division.description, runSettings_.ng.descriptionWidth);
    oldAreas_ =
        readOldAreasFile(env_, file.name, keptIdentity(file.place), division.key, std::move(table));
    output->oldRead = oldAreas_.status;
  } else if (output->entry->which == StatusFile::kNumberFile) {
    oldNumbers_ = readOldNumberFile(env_, file.name, keptIdentity(file.place));
    output->oldRead = oldNumbers_.status;
  } else if (output->entry->which == StatusFile::kControlFile &&
             runSettings_.maxDrop < kMaxDropOff) {
    // What the BBS publishes now, for the check of the areas a run drops.
    output->oldRead =
        countOldControlFile(env_, file.name, keptIdentity(file.place), &oldControlFileBlocks_);
  }
}

void RunPreparation::inspectOutputs() {
  outputs_.reserve(plan_.outputs.size());
  for (const PlannedFile& planned : plan_.outputs) {
    outputs_.emplace_back();
    PreparedOutput& output = outputs_.back();
    output.entry = planned.entry;
    output.file.name = planned.name.text;
    output.off = planned.off;
    output.terminal = namesConsole(planned.name);
    if (output.off || output.terminal) continue;
    output.opened = planned.name.cut ? Status::failure(nameTooLongReason())
                                     : env_->inspectOutput(planned.name.text, &output.file.place);
  }
}

void RunPreparation::stageOutputs() {
  bool remove = mode_ == PreparationMode::kRun;
  StagedUse use = mode_ == PreparationMode::kRun ? StagedUse::kDurable : StagedUse::kTransient;
  for (PreparedOutput& output : outputs_) {
    if (output.off || !output.opened.ok() || output.file.method == CommitMethod::kStream) {
      continue;
    }
    // What stopped runs left goes now; a rehearsal only finds it.
    output.leftovers = removeLeftovers(env_, output.file, remove);
    output.file.failure = stageOutput(env_, &output.file, use);
    // The commit records the numbers before any output shows one, and looks
    // at the areas file's old content again right before it replaces it.
    output.file.recordsNumbers = output.entry->which == StatusFile::kNumberFile;
    if (output.entry->which == StatusFile::kAreasFile) {
      const std::string& name = output.file.name;
      output.file.stillAsRead = [this, &name] { return stillAsMerged(env_, name, oldAreas_); };
    }
  }
}

Status RunPreparation::oldContentUnchanged(const PreparedOutput& output) const {
  bool toml = output.entry->which == StatusFile::kAreasFile;
  if (!toml && output.entry->which != StatusFile::kNumberFile) return Status();
  if (!(toml ? oldAreas_.read : oldNumbers_.read)) return Status();
  const FileIdentity& stamp = toml ? oldAreas_.stamp : oldNumbers_.stamp;
  OutputPlace now;
  if (env_->inspectOutput(output.file.name, &now).ok() && now.identity.sameUnchangedFile(stamp)) {
    return Status();
  }
  return Status::failure(std::string(kAreasFileChangedReason));
}

void RunPreparation::settleRunSettings() { runSettings_.numbers = oldNumbers_.numbers.get(); }

}  // namespace plovix
