#include "fidoconfig/area_settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "fidoconfig/husky_node.h"
#include "text/byte_classes.h"
#include "text/eight_bytes.h"
#include "text/message_text.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// Which areas may take an option.
enum class Allowed { kBoth, kEcho, kFile };

// What follows an option.
enum class Argument {
  kNone,
  kNumber,   // a whole number strtol reads in any base it knows
  kDigits,   // digits only, and a whole number
  kWord,     // any word
  kChoice,   // one of `choices`, in any case
  kAddress,  // one of the node's own addresses
  kDescription,
};

// A row is an option that must be followed by an argument. Its name is kept without the dash.
struct OptionRule {
  std::string_view name;
  Allowed allowed;
  Argument argument;
  std::string_view choices;  // blank-separated, for kChoice
};

// A name found here is accepted or refused by its row and never reaches the plain lists below.
constexpr OptionRule kRules[] = {
    {"b", Allowed::kEcho, Argument::kChoice, "squish jam msg"},
    {"p", Allowed::kBoth, Argument::kNumber, ""},
    {"$m", Allowed::kEcho, Argument::kNumber, ""},
    {"a", Allowed::kBoth, Argument::kAddress, ""},
    {"lr", Allowed::kBoth, Argument::kDigits, ""},
    {"lw", Allowed::kBoth, Argument::kDigits, ""},
    {"tooold", Allowed::kEcho, Argument::kDigits, ""},
    {"toonew", Allowed::kEcho, Argument::kDigits, ""},
    {"dupecheck", Allowed::kBoth, Argument::kChoice, "off move del"},
    {"dupehistory", Allowed::kBoth, Argument::kNumber, ""},
    {"scan", Allowed::kEcho, Argument::kChoice, "never manual listed"},
    {"g", Allowed::kBoth, Argument::kWord, ""},
    {"d", Allowed::kBoth, Argument::kDescription, ""},
};

constexpr std::string_view kPlainBoth[] = {
    "pass",
    "h",
    "hide",
    "nohide",
    "k",
    "kill",
    "nokill",
    "manual",
    "nomanual",
    "nopause",
    "pause",
    "nolink",
    "link",
    "mandatory",
    "nomandatory",
    "debug",
    "nodebug",
    "paused",
    "noautoareapause",
    "autoareapause",
    "nopack",
    "pack",
    "$",
    "0",
};
constexpr std::string_view kPlainEcho[] = {
    "tinysb",   "notinysb",   "killsb",   "nokillsb",  "keepunread",  "nokeepunread",
    "killread", "nokillread", "dosfile",  "nodosfile", "ccoff",       "noccoff",
    "ccon",     "keepsb",     "nokeepsb", "sbkeepall", "nosbkeepall",
};
constexpr std::string_view kPlainFile[] = {
    "sendorig",  "nosendorig", "crc",      "nocrc", "replace",
    "noreplace", "rename",     "norename", "diz",   "nodiz",
};
// Echo options that are a prefix followed by a list: -sbadd(1:2/3).
constexpr std::string_view kPrefixEcho[] = {"sbadd(", "sbign(", "sbstrip(", "sbkeep("};

// The first blank or tab of `text` from `from` on, or its size. A Husky
// line is read word by word twice a run: eight bytes are tested at a time.
size_t blankOrTabAt(std::string_view text, size_t from) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  for (; from + 8 <= text.size(); from += 8) {
    uint64_t eight = loadEight(data + from);
    // Each test marks its first byte exactly, so the first of both is exact.
    uint64_t marks = marksEqual(eight, ' ') | marksEqual(eight, '\t');
    if (marks != 0) return from + firstMarked(marks);
  }
  while (from < text.size() && !isBlankOrTab(text[from])) ++from;
  return from;
}

bool listed(std::string_view option, const std::string_view* begin, const std::string_view* end) {
  return std::any_of(begin, end, [&](std::string_view name) { return equalsFolded(option, name); });
}

// A whole word that strtol reads as a number in any base it knows.
bool isCNumber(std::string_view word) {
  if (!word.empty() && word.size() < 10 && word[0] != '0' &&
      std::all_of(word.begin(), word.end(), isDigit)) {
    return true;
  }
  std::string text(word);
  char* end = nullptr;
  std::strtol(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

bool fitsChoice(std::string_view word, std::string_view choices) {
  AreaWords each(choices);
  std::string_view choice;
  while (each.next(&choice)) {
    if (equalsFolded(word, choice)) return true;
  }
  return false;
}

std::string dashed(std::string_view option) { return "-" + quotedContent(option); }

// The description after -d: one word, or words from one that starts with a
// quote to the first later one that ends with a quote (or the end of the
// line), joined by single blanks, without the first and last character.
bool readDescription(AreaWords* words, std::string* text) {
  std::string_view line = words->text();
  size_t start = words->position();
  while (start < line.size() && isBlankOrTab(line[start])) ++start;
  if (start == line.size()) return false;
  size_t end = start;
  bool quoted = line[start] == '"';
  if (!quoted) {
    end = blankOrTabAt(line, end);
  } else {
    // The words end at a quote that ends a word: a blank or the end after it.
    end = line.size();
    for (size_t quote = line.find('"', start + 1); quote != std::string_view::npos;
         quote = line.find('"', quote + 1)) {
      if (quote + 1 == line.size() || isBlankOrTab(line[quote + 1])) {
        end = quote + 1;
        break;
      }
    }
    while (end > start && isBlankOrTab(line[end - 1])) --end;
  }
  words->moveTo(end);
  if (text == nullptr) return true;
  // Word after word, each run of blanks and tabs between them one blank.
  text->clear();
  for (size_t i = start; i < end;) {
    size_t wordEnd = std::min(blankOrTabAt(line, i), end);
    text->append(line.substr(i, wordEnd - i));
    if (wordEnd == end) break;
    text->push_back(' ');
    for (i = wordEnd; i < end && isBlankOrTab(line[i]);) ++i;
  }
  if (quoted) {
    text->pop_back();
    if (!text->empty()) text->erase(0, 1);
  }
  return true;
}

Status readArgument(const OptionRule& rule, std::string_view option, const HuskyNode& node,
                    bool withDescription, AreaWords* words, AreaSettings* settings) {
  if (rule.argument == Argument::kDescription) {
    if (!readDescription(words, withDescription ? &settings->description : nullptr)) {
      return Status::failure("option -d has no description after it");
    }
    settings->hasDescription = true;
    return Status();
  }
  std::string_view value;
  if (!words->next(&value)) {
    return Status::failure("option " + dashed(option) + " has no value after it");
  }
  bool fits = true;
  switch (rule.argument) {
    case Argument::kNumber:
      fits = isCNumber(value);
      break;
    case Argument::kDigits:
      fits = std::all_of(value.begin(), value.end(), isDigit) && isCNumber(value);
      break;
    case Argument::kChoice:
      // A passthrough echo area keeps its type whatever -b says.
      fits = (rule.name == "b" && settings->passthrough) || fitsChoice(value, rule.choices);
      break;
    case Argument::kAddress:
      if (!node.isOurs(value)) {
        return Status::failure("option -a names " + quotedContent(value) +
                               ", which is no Address of this node");
      }
      break;
    default:
      break;
  }
  if (!fits) {
    return Status::failure("option " + dashed(option) + " has a wrong value " +
                           quotedContent(value));
  }
  return Status();
}

}  // namespace

bool AreaWords::next(std::string_view* word) {
  size_t start = position_;
  while (start < text_.size() && isBlankOrTab(text_[start])) ++start;
  if (start == text_.size()) {
    position_ = start;
    return false;
  }
  size_t end = blankOrTabAt(text_, start);
  *word = text_.substr(start, end - start);
  position_ = end;
  return true;
}

bool isLinkWord(std::string_view word) {
  if (word.empty() || !((word[0] >= '0' && word[0] <= '9') || word[0] == '*')) return false;
  size_t colon = word.find(':');
  // The slash is searched for only after the first colon, so "2:50/1" is a link word and "2/50:1"
  // is not.
  return colon != std::string_view::npos && word.find('/', colon + 1) != std::string_view::npos;
}

// Both -r and -w are also options of the area itself in readAreaOption, so the word alone does not
// tell which is meant.
bool isLinkOption(std::string_view word) {
  if (word.size() < 2 || word[0] != '-') return false;
  std::string_view option = word.substr(1);
  return equalsFolded(option, "r") || equalsFolded(option, "w") || equalsFolded(option, "mn") ||
         equalsFolded(option, "def");
}

Status readAreaOption(std::string_view option, AreaKind kind, const HuskyNode& node,
                      bool withDescription, AreaWords* words, AreaSettings* settings) {
  auto notHere = [&](Allowed allowed) {
    std::string only = allowed == Allowed::kEcho ? "echo" : "file";
    return Status::failure("option " + dashed(option) + " is allowed for " + only + " areas only");
  };
  for (const OptionRule& rule : kRules) {
    if (!equalsFolded(option, rule.name)) continue;
    // An area of kind kNeither fails both comparisons, so it can take only the options marked
    // kBoth.
    if ((rule.allowed == Allowed::kEcho && kind != AreaKind::kEcho) ||
        (rule.allowed == Allowed::kFile && kind != AreaKind::kFile)) {
      return notHere(rule.allowed);
    }
    return readArgument(rule, option, node, withDescription, words, settings);
  }
  // Of these only -pass leaves a trace in the settings; the others are accepted and dropped.
  if (listed(option, std::begin(kPlainBoth), std::end(kPlainBoth))) {
    if (equalsFolded(option, "pass")) settings->passthrough = true;
    return Status();
  }
  bool echo = listed(option, std::begin(kPlainEcho), std::end(kPlainEcho));
  // Only the start is compared: "sbadd(1:2/3)" matches "sbadd(", and what follows the parenthesis
  // is not checked.
  for (std::string_view prefix : kPrefixEcho) {
    echo = echo || (option.size() >= prefix.size() &&
                    equalsFolded(option.substr(0, prefix.size()), prefix));
  }
  if (echo) return kind == AreaKind::kEcho ? Status() : notHere(Allowed::kEcho);
  if (listed(option, std::begin(kPlainFile), std::end(kPlainFile))) {
    return kind == AreaKind::kFile ? Status() : notHere(Allowed::kFile);
  }
  bool readOnly = equalsFolded(option, "r");
  if (readOnly || equalsFolded(option, "w")) {
    // kReadWrite also stands for "neither given yet", so a second -r or -w is refused even when it
    // repeats the first.
    if (settings->subscribing != AreaSettings::Subscribing::kReadWrite) {
      return Status::failure("options -r and -w cannot be mixed or repeated");
    }
    settings->subscribing =
        readOnly ? AreaSettings::Subscribing::kReadOnly : AreaSettings::Subscribing::kWriteOnly;
    return Status();
  }
  return Status::failure("unknown area option " + dashed(option));
}

}  // namespace plovix
