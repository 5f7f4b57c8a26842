#include "cli/arguments.h"

#include <string_view>

namespace plovix {

namespace {

bool isHelpOption(std::string_view arg) {
  return arg == "-h" || arg == "--help" || arg == "-?" || arg == "/?";
}
bool isVersionOption(std::string_view arg) { return arg == "--version" || arg == "-V"; }
bool isQuietOption(std::string_view arg) { return arg == "-q" || arg == "--quiet"; }

}  // namespace

Arguments parseArguments(int argc, const char* const* argv) {
  Arguments result;
  bool help = false;
  bool version = false;
  bool check = false;
  bool listFiles = false;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (optionsEnded) {
      result.names.emplace_back(arg);
    } else if (arg == "--") {
      optionsEnded = true;
    } else if (isHelpOption(arg)) {
      help = true;
    } else if (isVersionOption(arg)) {
      version = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--list-files") {
      listFiles = true;
    } else if (isQuietOption(arg)) {
      result.quiet = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      // Taken as a file name, a mistyped option would be read as settings,
      // or missed as a file that cannot be opened.
      if (result.unknownOption.empty()) result.unknownOption.assign(arg);
    } else {
      result.names.emplace_back(arg);
    }
  }
  if (!result.unknownOption.empty()) {
    result.mode = ArgumentsMode::kUnknownOption;
  } else if (help) {
    result.mode = ArgumentsMode::kHelp;
  } else if (version) {
    result.mode = ArgumentsMode::kVersion;
  } else if (listFiles) {
    result.mode = ArgumentsMode::kListFiles;
  } else if (check) {
    result.mode = ArgumentsMode::kCheck;
  }
  return result;
}

}  // namespace plovix
