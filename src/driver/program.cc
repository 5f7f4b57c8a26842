#include "driver/program.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "driver/console_texts.h"
#include "driver/conversion.h"
#include "driver/platform.h"
#include "driver/run_settings.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// What a single command-line argument asks for besides a settings file name.
bool isHelpOption(std::string_view arg) {
  return arg == "-h" || arg == "--help" || arg == "-?" || arg == "/?";
}
bool isVersionOption(std::string_view arg) { return arg == "--version" || arg == "-V"; }

// One of the three outputs while the run has it open.
struct OpenOutput {
  std::string name;
  std::unique_ptr<OpenFile> file;  // null: the console, with none to show it on
  std::unique_ptr<OutputLine> out;
  bool failed = false;  // emptying or closing failed
};

// One run of the program over its open files.
class Run {
 public:
  Run(FileOpener* opener, OutputLine* console) : opener_(opener), console_(console) {}

  int execute(const std::string& settingsName);

 private:
  bool openSettings(const std::string& name);
  bool openInput();
  bool openOutput(OpenOutput* output, std::string_view key, std::string_view fallback,
                  StatusFile which);
  bool isOpenAlready(const OpenFile& file) const;
  std::string nameFromSettings(std::string_view key, std::string_view fallback);
  void convert();
  int closeAndReport();

  FileOpener* opener_;
  OutputLine* console_;
  std::unique_ptr<OpenFile> settingsSource_;
  std::unique_ptr<SettingsFile> settings_;
  std::string inputName_;
  std::unique_ptr<OpenFile> inputSource_;
  std::unique_ptr<TtickReader> reader_;
  OpenOutput control_;
  OpenOutput mecca_;
  OpenOutput ascii_;
};

int Run::execute(const std::string& settingsName) {
  if (!openSettings(settingsName)) return 1;
  if (!openInput()) return 1;
  if (!openOutput(&control_, "fileareactl", "netfile.ctl", StatusFile::kControlFile)) return 1;
  if (!openOutput(&mecca_, "meccalist", "filearea.mec", StatusFile::kMeccaList)) return 1;
  if (!openOutput(&ascii_, "asciilist", "CON", StatusFile::kAsciiList)) return 1;
  console::showStatusBottom(console_);
  // Only now that every file is open are the outputs emptied, so that a
  // mistyped name never costs the other outputs their earlier content.
  for (OpenOutput* output : {&control_, &mecca_, &ascii_}) {
    if (output->file && !output->file->empty()) output->failed = true;
  }
  convert();
  return closeAndReport();
}

// Reads all of `source` into `bytes`; false when a read fails, since
// running on with part of the settings would write wrong files.
bool readWhole(ByteSource* source, std::string* bytes) {
  unsigned char chunk[4096];
  for (;;) {
    long count = source->read(chunk, sizeof chunk);
    if (count < 0) return false;
    if (count == 0) return true;
    bytes->append(reinterpret_cast<const char*>(chunk), static_cast<size_t>(count));
  }
}

bool Run::openSettings(const std::string& name) {
  settingsSource_ = opener_->openForReading(name);
  // Only a file that can be positioned serves, not a pipe or a terminal.
  std::string bytes;
  if (settingsSource_ && settingsSource_->rewindable() &&
      readWhole(settingsSource_.get(), &bytes)) {
    settings_ = std::make_unique<SettingsFile>(std::move(bytes));
    return true;
  }
  console::showSettingsError(console_, name);
  return false;
}

std::string Run::nameFromSettings(std::string_view key, std::string_view fallback) {
  if (settings_->findValue(key) == 0) return settings_->value();
  return std::string(fallback);
}

bool Run::openInput() {
  inputName_ = nameFromSettings("ttickcfg", "ttick.cfg");
  inputSource_ = opener_->openForReading(inputName_);
  if (inputSource_) {
    reader_ = std::make_unique<TtickReader>(inputSource_.get());
    if (reader_->prime()) {
      console::showStatusTop(console_);
      console::showStatusLine(console_, StatusFile::kInput, inputName_);
      return true;
    }
  }
  console::showInputError(console_, inputName_);
  return false;
}

bool Run::isOpenAlready(const OpenFile& file) const {
  FileIdentity id = file.identity();
  if (id.sameRegularFile(settingsSource_->identity())) return true;
  if (id.sameRegularFile(inputSource_->identity())) return true;
  for (const OpenOutput* earlier : {&control_, &mecca_}) {
    if (earlier->file && id.sameRegularFile(earlier->file->identity())) return true;
  }
  return false;
}

bool Run::openOutput(OpenOutput* output, std::string_view key, std::string_view fallback,
                     StatusFile which) {
  output->name = nameFromSettings(key, fallback);
  if (equalsFolded(output->name, "con")) {
    // The console device; without a controlling terminal (cron) what would
    // have gone there is dropped.
    output->file = opener_->openControllingTerminal();
  } else {
    std::unique_ptr<OpenFile> file = opener_->openForWriting(output->name);
    if (!file || isOpenAlready(*file)) {
      console::showOutputError(console_, output->name);
      return false;
    }
    output->file = std::move(file);
  }
  Rendering rendering = output->file ? output->file->rendering() : Rendering::kRaw;
  output->out = std::make_unique<OutputLine>(output->file.get(), rendering);
  console::showStatusLine(console_, which, output->name);
  return true;
}

void Run::convert() {
  RunSettings run;
  readRunSettings(settings_.get(), &run);
  ControlFileWriter controlFile(control_.out.get());
  AsciiListWriter asciiList(ascii_.out.get());
  MeccaListWriter meccaList(mecca_.out.get(), &run.colours);
  convertAreas(settings_.get(), reader_.get(), run, {&controlFile, &asciiList, &meccaList});
}

int Run::closeAndReport() {
  for (OpenOutput* output : {&ascii_, &mecca_, &control_}) {
    if (output->file && !output->file->close()) output->failed = true;
  }
  inputSource_->close();
  settingsSource_->close();

  // Failures are told after the run, in the order the files were opened.
  int status = 0;
  if (reader_->readError()) {
    console::showInputReadError(console_, inputName_);
    status = 1;
  }
  for (const OpenOutput* output : {&control_, &mecca_, &ascii_}) {
    if (output->failed || output->out->failed()) {
      console::showOutputWriteError(console_, output->name);
      status = 1;
    }
  }
  return status;
}

}  // namespace

int runProgram(int argc, const char* const* argv) {
  std::unique_ptr<PlatformFile> errorFile = PlatformFile::standardError();
  OutputLine console(errorFile.get(), errorFile->rendering());
  PlatformFileOpener opener;
  return runProgramWith(argc, argv, &opener, &console);
}

int runProgramWith(int argc, const char* const* argv, FileOpener* opener, OutputLine* console) {
  console::showBanner(console);

  int arguments = argc > 0 ? argc - 1 : 0;
  if (arguments > 1) {
    console::showUsage(console);
    return 1;
  }
  std::string settingsName = arguments == 1 ? argv[1] : "plovix.cfg";
  if (arguments == 1 && isHelpOption(settingsName)) {
    console::showUsage(console);
    return 0;
  }
  if (arguments == 1 && isVersionOption(settingsName)) return 0;

  Run run(opener, console);
  return run.execute(settingsName);
}

}  // namespace plovix
