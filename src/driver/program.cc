#include "driver/program.h"

#include <memory>
#include <string>
#include <string_view>

#include "driver/check_run.h"
#include "driver/console_texts.h"
#include "driver/platform.h"
#include "driver/run.h"

namespace plovix {

namespace {

constexpr std::string_view kDefaultSettings = "plovix.cfg";

// What a single command-line argument asks for besides a settings file name.
bool isHelpOption(std::string_view arg) {
  return arg == "-h" || arg == "--help" || arg == "-?" || arg == "/?";
}
bool isVersionOption(std::string_view arg) { return arg == "--version" || arg == "-V"; }
bool isCheckOption(std::string_view arg) { return arg == "--check"; }

// The dry run: `--check` and at most one settings file name.
int dryRun(int arguments, const char* const* argv, FileOpener* opener, OutputLine* console,
           OutputLine* standardOutput) {
  if (arguments == 2 && argv[2][0] == '-') {
    console->writeLine(std::string("plovix: unknown option ") + argv[2]);
    console->writeLine("Usage: plovix [--check] [SETTINGS-FILE]");
    return kCheckWrongArguments;
  }
  if (arguments > 2) {
    console->writeLine("plovix: --check takes at most one settings file name");
    console->writeLine("Usage: plovix [--check] [SETTINGS-FILE]");
    return kCheckWrongArguments;
  }
  std::string settingsName(arguments == 2 ? argv[2] : kDefaultSettings);
  return checkWithSettings(settingsName, opener, standardOutput);
}

}  // namespace

int runProgram(int argc, const char* const* argv) {
  // A file opened while 0, 1 or 2 is closed would get that number and
  // receive what is meant for the console.
  fillStandardDescriptors();
  std::unique_ptr<PlatformFile> errorFile = PlatformFile::standardError();
  OutputLine console(errorFile.get(), errorFile->rendering());
  std::unique_ptr<PlatformFile> outputFile = PlatformFile::standardOutput();
  OutputLine standardOutput(outputFile.get(), Rendering::kRaw, LineEnd::kLf);
  removeTemporariesOnSignals();
  PlatformFileOpener opener;
  return runProgramWith(argc, argv, &opener, &console, &standardOutput);
}

int runProgramWith(int argc, const char* const* argv, FileOpener* opener, OutputLine* console,
                   OutputLine* standardOutput) {
  int arguments = argc > 0 ? argc - 1 : 0;
  // Help, version and the dry run answer on standard output, where scripts
  // and pagers look, without the banner.
  if (arguments == 1 && isHelpOption(argv[1])) {
    console::showHelp(standardOutput);
    return 0;
  }
  if (arguments == 1 && isVersionOption(argv[1])) {
    console::showVersion(standardOutput);
    return 0;
  }
  if (arguments >= 1 && isCheckOption(argv[1])) {
    return dryRun(arguments, argv, opener, console, standardOutput);
  }

  console::showBanner(console);
  if (arguments > 1) {
    console::showUsage(console);
    return 1;
  }
  std::string settingsName(arguments == 1 ? argv[1] : kDefaultSettings);
  return convertWithSettings(settingsName, opener, console);
}

}  // namespace plovix
