#include "run/list_files.h"

#include <string_view>
#include <vector>

#include "run/console_texts.h"
#include "run/run_files.h"
#include "run/run_log.h"
#include "run/run_plan.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// Gathers the lines, each path and each folder once.
class FileList {
 public:
  FileList(Env* env, OutputLine* out, OutputLine* console)
      : env_(env), out_(out), console_(console) {}

  // "input PATH" for the file `name`.
  void input(const std::string& name) {
    OutputPlace place;
    if (reached(name, &place)) show("input ", place.path);
  }
  // "output PATH" for the file `name`, and its folder unless it is a stream.
  void output(const std::string& name) {
    OutputPlace place;
    if (!reached(name, &place)) return;
    show("output ", place.path);
    if (place.kind != OutputPlace::Kind::kStream) folders_.push_back(place.folder);
  }
  // A place a run as root refuses was told: a run would fail on it.
  bool refused() const { return refused_; }
  // The folders, after every file.
  void showFolders() {
    for (const std::string& folder : folders_) show("folder ", folder);
  }

 private:
  // Whether `name` leads to a place a run may use; no folder past one it
  // refuses is listed, and the refusal is told.
  bool reached(const std::string& name, OutputPlace* place) {
    Status inspected = env_->inspectOutput(name, place);
    if (inspected.untrusted()) {
      console::showReason(console_, name, inspected.reason());
      refused_ = true;
    }
    return inspected.ok();
  }

  void show(std::string_view kind, const std::string& path) {
    std::string line(kind);
    line.append(path);
    for (const std::string& shown : shown_) {
      if (shown == line) return;
    }
    shown_.push_back(line);
    out_->writeLine(line);
  }

  Env* env_;
  OutputLine* out_;
  OutputLine* console_;
  bool refused_ = false;
  std::vector<std::string> folders_;
  std::vector<std::string> shown_;  // a run has a handful of files
};

}  // namespace

int listRunFiles(const std::string& settingsName, Env* env, OutputLine* out, OutputLine* console) {
  SettingsCopy copy = readSettingsCopy(env, settingsName);
  if (copy.result != SettingsRead::kRead) {
    console::showReason(console, settingsName, copy.status.reason());
    return 1;
  }
  FileList list(env, out, console);
  list.input(settingsName);
  RunPlan plan = makeRunPlan(copy.settings.get());
  InputFile input;
  if (!plan.bothInputs) {
    bool husky = plan.input.entry->which == StatusFile::kHuskyInput;
    input = openChosenInput(env, InputChoice{plan.input.name, husky});
  }
  int status = 0;
  if (input.files.empty()) {
    // The input cannot be read: its name is all there is to list.
    list.input(plan.input.name.name);
    console::showReason(console, plan.input.name.name,
                        plan.bothInputs ? std::string(kBothInputsReason) : input.status.reason());
    status = 1;
  }
  for (const auto& file : input.files) list.input(file.first);
  input.close();
  for (const PlannedFile& planned : plan.outputs) {
    // The terminal is no file.
    if (planned.off || equalsFolded(planned.name.name, "con")) continue;
    list.output(planned.name.name);
  }
  FileName log = fileNameFromSettings(copy.settings.get(), kLogFileKey, "");
  if (!log.name.empty()) list.output(log.name);
  list.showFolders();
  copy.file->close().ignore();  // only read, whole
  return list.refused() ? 1 : status;
}

}  // namespace plovix
