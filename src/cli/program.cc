#include "cli/program.h"

#include <memory>
#include <string>
#include <string_view>

#include "check/check_run.h"
#include "check/settings_findings.h"
#include "cli/arguments.h"
#include "cli/help.h"
#include "os/posix_env.h"
#include "os/process.h"
#include "run/console_texts.h"
#include "run/list_files.h"
#include "run/run.h"

namespace plovix {

namespace {

constexpr std::string_view kDefaultSettings = "plovix.cfg";
// The exit status for a word that is no option.
constexpr int kUnknownOptionStatus = 2;

// The dry run: at most one settings file name.
int dryRun(const Arguments& args, Env* env, OutputLine* console, OutputLine* standardOutput) {
  if (args.names.size() > 1) {
    console->writeLine(std::string(console::kMessagePrefix) +
                       "--check takes at most one settings file name");
    console::showOptionUsage(console);
    return kCheckWrongArguments;
  }
  std::string settingsName(args.names.empty() ? kDefaultSettings : args.names[0]);
  // The report goes to standard output alone, so its lines may go out in
  // blocks: a large input can have a hundred thousand findings.
  standardOutput->gatherLines();
  int status = checkWithSettings(settingsName, env, standardOutput, args.allowDrop);
  standardOutput->flush();
  return status;
}

// The files of a run, for a systemd drop-in: at most one settings file name.
int listFiles(const Arguments& args, Env* env, OutputLine* console, OutputLine* standardOutput) {
  if (args.names.size() > 1) {
    console->writeLine(std::string(console::kMessagePrefix) +
                       "--list-files takes at most one settings file name");
    console::showOptionUsage(console);
    return kCheckWrongArguments;
  }
  std::string settingsName(args.names.empty() ? kDefaultSettings : args.names[0]);
  return listRunFiles(settingsName, env, standardOutput, console);
}

}  // namespace

int runProgram(int argc, const char* const* argv) {
  // A file opened while 0, 1 or 2 is closed would get that number and
  // receive what is meant for the console.
  fillStandardDescriptors();
  std::unique_ptr<OpenFile> errorFile = standardError();
  // Messages quote what files hold: a file or pipe gets them inert too, so
  // that a terminal that shows it later takes no byte for a control.
  Rendering shown = errorFile->rendering();
  OutputLine console(errorFile.get(), shown == Rendering::kRaw ? Rendering::kInert : shown);
  std::unique_ptr<OpenFile> outputFile = standardOutput();
  OutputLine standardOutput(outputFile.get(), Rendering::kRaw, LineEnd::kLf);
  removeTemporariesOnSignals();
  ignoreFileSizeSignal();
  PosixEnv env;
  return runProgramWith(argc, argv, &env, &console, &standardOutput);
}

int runProgramWith(int argc, const char* const* argv, Env* env, OutputLine* console,
                   OutputLine* standardOutput) {
  Arguments args = parseArguments(argc, argv);
  // Help, version and the dry run answer on standard output, where scripts
  // and pagers look, without the banner.
  switch (args.mode) {
    case ArgumentsMode::kUnknownOption:
      console->writeLine(std::string(console::kMessagePrefix) + "unknown option " +
                         args.unknownOption);
      console::showOptionUsage(console);
      return kUnknownOptionStatus;
    case ArgumentsMode::kHelp:
      console::showHelp(standardOutput);
      return 0;
    case ArgumentsMode::kVersion:
      console::showVersion(standardOutput);
      return 0;
    case ArgumentsMode::kCheck:
      return dryRun(args, env, console, standardOutput);
    case ArgumentsMode::kListFiles:
      return listFiles(args, env, console, standardOutput);
    case ArgumentsMode::kRun:
      break;
  }

  if (args.names.size() > 1) {
    // No settings file is read, so the banner and usage are the classic ones.
    if (!args.quiet) console::showBanner(console, Language::kGerman);
    console::showUsage(console);
    return 1;
  }
  std::string settingsName(args.names.empty() ? kDefaultSettings : args.names[0]);
  return convertWithSettings(settingsName, env, console, args.quiet, countSettingsMistakes,
                             args.allowDrop);
}

}  // namespace plovix
