#ifndef PLOVIX_FUZZ_OUTPUT_CHECKS_H_
#define PLOVIX_FUZZ_OUTPUT_CHECKS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/colour_settings.h"

namespace plovix {

// Stops the fuzzer on a broken rule. The message names the rule, so a
// finding can be told apart from a crash of the program itself.
#define PLOVIX_REQUIRE(condition) \
  ((condition) ? static_cast<void>(0) : ::plovix::ruleBroken(#condition, __FILE__, __LINE__))

[[noreturn]] void ruleBroken(const char* rule, const char* file, int line);

// A fuzz input cut into its two parts at the first separator line; without a
// separator the whole input is the first part.
struct FuzzParts {
  std::string_view first;
  std::string_view second;
  bool separated;
};
constexpr std::string_view kPartSeparator = "\n====\n";
FuzzParts splitFuzzInput(std::string_view data);

// The lines of an output, each of which must end in CR LF and hold no other
// CR or LF byte; an empty output has no lines.
std::vector<std::string_view> outputLines(std::string_view bytes);

// The three outputs of one conversion, as written to their sinks.
struct ConversionOutputs {
  std::string controlFile;
  std::string asciiList;
  std::string meccaList;
  std::string tomlFile;  // the revival's areas file
};

// One converted area as its control-file block and its list rows show it;
// the texts point into the outputs.
struct ShownArea {
  int64_t number;
  std::string_view level;
  std::string_view descText;  // the block's Desc value: padded tag, then description
  std::string_view downloadPath;
  std::string_view tag;
  std::string_view description;
};

// Checks every rule the three outputs of one conversion must follow, given
// the colour texts and the first area number the run read from its settings;
// returns the areas they show.
std::vector<ShownArea> checkConversionOutputs(const ConversionOutputs& outputs, const ColourSettings& colours,
                            int32_t firstNumber);

}  // namespace plovix

#endif  // PLOVIX_FUZZ_OUTPUT_CHECKS_H_
