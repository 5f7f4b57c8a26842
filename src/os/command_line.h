#ifndef PLOVIX_OS_COMMAND_LINE_H_
#define PLOVIX_OS_COMMAND_LINE_H_

#include <cstddef>
#include <string>
#include <vector>

namespace plovix {

// One option the program knows: a long name, a short letter, or both.
struct OptionName {
  const char* longName;  // without "--"; null: none
  char shortName;        // 0: none
  int id;                // what the caller gets back for it
};

// One word, or one letter of a group of short options, of the command line.
struct CommandLineItem {
  enum class Kind { kOption, kName, kUnknown };
  Kind kind;
  int id = 0;         // with kOption: the option's id
  std::string word;   // with kName: the name; with kUnknown: the option as written
  bool afterOptions;  // with kName: it came after "--"
};

// Reads `argv` (`argc` entries, the program name first) as GNU tools do,
// with the system's getopt_long: short options grouped ("-qV"), long options
// shortened as far as they stay unambiguous ("--chec"), "--" ending the
// options. Items come in command-line order. An unknown or ambiguous
// option, or a long option given a value, is kUnknown with the word as
// written ("-x" for the letter x of a group); the parser prints nothing.
std::vector<CommandLineItem> readCommandLine(int argc, const char* const* argv,
                                             const OptionName* options, size_t count);

}  // namespace plovix

#endif  // PLOVIX_OS_COMMAND_LINE_H_
