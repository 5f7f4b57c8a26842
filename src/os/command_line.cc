#include "os/command_line.h"

#include <getopt.h>

#include <string_view>

namespace plovix {

namespace {

// Long options answer with ids above every letter, so that an error can
// tell a letter from a long option.
constexpr int kLongBase = 0x100;
// What getopt_long returns for a word that is no option, in "-" mode.
constexpr int kNonOption = 1;

}  // namespace

std::vector<CommandLineItem> readCommandLine(int argc, const char* const* argv,
                                             const OptionName* options, size_t count) {
  // "-" first: names come back in their place, so the order of the words
  // and what stood after "--" stay known.
  std::string shortOptions("-");
  std::vector<option> longOptions;
  for (size_t i = 0; i < count; ++i) {
    if (options[i].shortName != 0) shortOptions.push_back(options[i].shortName);
    if (options[i].longName != nullptr) {
      longOptions.push_back(
          option{options[i].longName, no_argument, nullptr, kLongBase + static_cast<int>(i)});
    }
  }
  longOptions.push_back(option{nullptr, 0, nullptr, 0});
  // getopt_long may reorder what it is given; it gets a copy of the list.
  std::vector<char*> words;
  words.reserve(static_cast<size_t>(argc) + 1);
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);

  std::vector<CommandLineItem> items;
  opterr = 0;  // the program words its own messages
  optind = 0;  // starts the parser afresh, as a process may read more than one line
  for (;;) {
    int found = getopt_long(argc, words.data(), shortOptions.c_str(), longOptions.data(), nullptr);
    if (found == -1) break;
    if (found == kNonOption) {
      items.push_back({CommandLineItem::Kind::kName, 0, optarg, false});
    } else if (found >= kLongBase) {
      items.push_back({CommandLineItem::Kind::kOption, options[found - kLongBase].id, {}, false});
    } else if (found != '?') {
      for (size_t i = 0; i < count; ++i) {
        if (options[i].shortName == found) {
          items.push_back({CommandLineItem::Kind::kOption, options[i].id, {}, false});
        }
      }
    } else if (optopt != 0 && optopt < kLongBase) {
      // A letter (a byte above 0x7F may come as a negative char).
      items.push_back({CommandLineItem::Kind::kUnknown, 0,
                       std::string("-") + static_cast<char>(optopt), false});
    } else {
      // A long option that is unknown, ambiguous or given a value: the
      // parser has stepped past its word.
      items.push_back({CommandLineItem::Kind::kUnknown, 0, words[optind - 1], false});
    }
  }
  for (int i = optind; i < argc; ++i) {
    items.push_back({CommandLineItem::Kind::kName, 0, argv[i], true});
  }
  return items;
}

}  // namespace plovix
