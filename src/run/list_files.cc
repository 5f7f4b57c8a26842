#include "run/list_files.h"

#include <string_view>
#include <vector>

#include "run/console_texts.h"
#include "run/run_preparation.h"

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
    if (reached(name, env_->inspectOutput(name, &place))) show("input ", place.path);
  }
  // "output PATH" for the file at `place`, reached as `inspected` says, and
  // its folder unless it is a stream.
  void output(const std::string& name, const OutputPlace& place, const Status& inspected) {
    if (!reached(name, inspected)) return;
    show("output ", place.path);
    if (place.kind != OutputPlace::Kind::kStream) folders_.push_back(place.folder);
  }
  // The folders, after every file.
  void showFolders() {
    for (const std::string& folder : folders_) show("folder ", folder);
  }
  // A place a run as root refuses was told: a run would fail on it.
  bool refused() const { return refused_; }

 private:
  // Whether `name` was reached as `inspected` says; no file or folder past a
  // place a run as root refuses is listed, and the refusal is told.
  bool reached(const std::string& name, const Status& inspected) {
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
  RunPreparation preparation(env, PreparationMode::kListFiles, false);
  // What a run could not find is told below with its file.
  preparation.prepare(settingsName, nullptr);
  if (preparation.settings() == nullptr) {
    console::showReason(console, settingsName, preparation.settingsStatus().reason());
    return 1;
  }
  FileList list(env, out, console);
  list.input(settingsName);
  const InputFile& input = preparation.input();
  const PlannedFile& planned = preparation.plan().input;
  int status = 0;
  if (input.files.empty()) {
    // The input cannot be read: its name is all there is to list.
    list.input(planned.name.text);
    console::showReason(
        console, planned.name.text,
        preparation.plan().bothInputs ? std::string(kBothInputsReason) : input.status.reason());
    status = 1;
  }
  for (const auto& file : input.files) list.input(file.first);
  // The echo lists are read as the input is; a name a run refuses is told.
  for (const PlannedFile& echoList : preparation.plan().echoLists) {
    if (echoList.name.cut) {
      console::showReason(console, echoList.name.text, nameTooLongReason());
      status = 1;
      continue;
    }
    list.input(echoList.name.text);
  }
  for (const PreparedOutput& output : preparation.outputs()) {
    // The terminal is no file.
    if (output.off || output.terminal) continue;
    list.output(output.file.name, output.file.place, output.opened);
  }
  const FileName& log = preparation.logFile();
  if (!log.text.empty()) {
    OutputPlace place;
    list.output(log.text, place, env->inspectOutput(log.text, &place));
  }
  list.showFolders();
  preparation.settingsFile()->close().ignore();  // only read, whole
  return list.refused() ? 1 : status;
}

}  // namespace plovix
