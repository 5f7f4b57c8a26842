#ifndef PLOVIX_CLI_ARGUMENTS_H_
#define PLOVIX_CLI_ARGUMENTS_H_

#include <string>
#include <vector>

namespace plovix {

// What the command line asks the program to do.
enum class ArgumentsMode { kRun, kCheck, kListFiles, kHelp, kVersion, kUnknownOption };

// The command line taken apart.
struct Arguments {
  ArgumentsMode mode = ArgumentsMode::kRun;
  bool quiet = false;              // -q or --quiet
  bool allowDrop = false;          // --allow-drop: a run may drop any number of areas
  std::vector<std::string> names;  // settings file names, in order
  std::string unknownOption;       // with kUnknownOption: the first such word
};

// Reads `argv` (`argc` entries, the program name first) as GNU tools do:
// short options grouped ("-qV"), long ones shortened while unambiguous
// ("--chec"), options and names in any order. A word that starts with "-"
// and is no option is an unknown option in every mode; "--" ends the
// options; a lone "-" is a file name; "-?" and "/?" (before "--") ask for
// help. An unknown option outranks help, help the version, the version
// --list-files, and --list-files --check.
Arguments parseArguments(int argc, const char* const* argv);

}  // namespace plovix

#endif  // PLOVIX_CLI_ARGUMENTS_H_
