#include "cli/arguments.h"

#include <iterator>

#include "os/command_line.h"
#include "run/area_drop.h"

namespace plovix {

namespace {

enum Option {
  kHelpOption,
  kVersionOption,
  kCheckOption,
  kQuietOption,
  kListFilesOption,
  kAllowDropOption,
};

// Every option, with what it stands for; the help text lists the same.
constexpr OptionName kOptions[] = {
    {"help", 'h', kHelpOption},          {"version", 'V', kVersionOption},
    {"check", 0, kCheckOption},          {"quiet", 'q', kQuietOption},
    {"list-files", 0, kListFilesOption}, {kAllowDropOptionName, 0, kAllowDropOption},
};

// The DOS and OS/2 way of asking for help, which the classic program's
// users type: "/?" as a word, "-?" as an option.
bool isDosHelp(const CommandLineItem& item) {
  if (item.kind == CommandLineItem::Kind::kName) return !item.afterOptions && item.word == "/?";
  return item.kind == CommandLineItem::Kind::kUnknown && item.word == "-?";
}

}  // namespace

Arguments parseArguments(int argc, const char* const* argv) {
  Arguments result;
  bool seen[std::size(kOptions)] = {};
  for (const CommandLineItem& item : readCommandLine(argc, argv, kOptions, std::size(kOptions))) {
    if (isDosHelp(item)) {
      seen[kHelpOption] = true;
    } else if (item.kind == CommandLineItem::Kind::kOption) {
      seen[item.id] = true;
    } else if (item.kind == CommandLineItem::Kind::kName) {
      result.names.push_back(item.word);
    } else if (result.unknownOption.empty()) {
      // Taken as a file name, a mistyped option would be read as settings,
      // or missed as a file that cannot be opened.
      result.unknownOption = item.word;
    }
  }
  result.quiet = seen[kQuietOption];
  result.allowDrop = seen[kAllowDropOption];
  if (!result.unknownOption.empty()) {
    result.mode = ArgumentsMode::kUnknownOption;
  } else if (seen[kHelpOption]) {
    result.mode = ArgumentsMode::kHelp;
  } else if (seen[kVersionOption]) {
    result.mode = ArgumentsMode::kVersion;
  } else if (seen[kListFilesOption]) {
    result.mode = ArgumentsMode::kListFiles;
  } else if (seen[kCheckOption]) {
    result.mode = ArgumentsMode::kCheck;
  }
  return result;
}

}  // namespace plovix
