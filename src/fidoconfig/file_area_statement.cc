#include "fidoconfig/file_area_statement.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "fidoconfig/config_text.h"

namespace plovix {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of a line, split on blanks and tabs only, as the library does.
class Words {
 public:
  explicit Words(std::string_view text) : text_(text) {}
  // The next word; false when there is none.
  bool next(std::string_view* word) {
    size_t start = position_;
    while (start < text_.size() && isBlank(text_[start])) ++start;
    if (start == text_.size()) {
      position_ = start;
      return false;
    }
    size_t end = start;
    while (end < text_.size() && !isBlank(text_[end])) ++end;
    *word = text_.substr(start, end - start);
    position_ = end;
    return true;
  }

  // Where the next word would be looked for, and moving it on.
  size_t position() const { return position_; }
  void moveTo(size_t position) { position_ = position; }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// A link address or a mask of them: "Z:N/F" and longer.
bool isLinkWord(std::string_view word) {
  if (word.empty() || !((word[0] >= '0' && word[0] <= '9') || word[0] == '*')) return false;
  size_t colon = word.find(':');
  return colon != std::string_view::npos && word.find('/', colon + 1) != std::string_view::npos;
}

bool isLinkOption(std::string_view word) {
  if (word.size() < 2 || word[0] != '-') return false;
  std::string_view option = word.substr(1);
  return equalsFolded(option, "r") || equalsFolded(option, "w") || equalsFolded(option, "mn") ||
         equalsFolded(option, "def");
}

// A whole word that strtol reads as a number in any base it knows.
bool isCNumber(std::string_view word) {
  // Plain decimal numbers are the rule; the rest goes through strtol.
  if (!word.empty() && word.size() < 10 && word[0] != '0' &&
      std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return true;
  }
  std::string text(word);
  char* end = nullptr;
  errno = 0;
  std::strtol(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0';
}

bool isDigits(std::string_view word) {
  for (char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return isCNumber(word);
}

// The description after -d: one word, or words from one that starts with a
// quote to the first later one that ends with a quote (or the end of the
// line), joined by single blanks, without the first and last character.
// Without `text` the words are only passed.
bool readDescription(Words* words, std::string* text) {
  std::string_view line = words->text();
  size_t start = words->position();
  while (start < line.size() && isBlank(line[start])) ++start;
  if (start == line.size()) return false;
  size_t end = start;
  bool quoted = line[start] == '"';
  if (!quoted) {
    while (end < line.size() && !isBlank(line[end])) ++end;
  } else {
    // The words end at a quote that ends a word: a blank or the end after it.
    end = line.size();
    for (size_t quote = line.find('"', start + 1); quote != std::string_view::npos;
         quote = line.find('"', quote + 1)) {
      if (quote + 1 == line.size() || isBlank(line[quote + 1])) {
        end = quote + 1;
        break;
      }
    }
    while (end > start && isBlank(line[end - 1])) --end;
  }
  words->moveTo(end);
  if (text == nullptr) return true;
  std::string_view joined = line.substr(start, end - start);
  // The words are joined by single blanks; most descriptions already are.
  bool runs = false;
  for (size_t i = 1; i < joined.size() && !runs; ++i) {
    runs = joined[i] == '\t' || (joined[i] == ' ' && joined[i - 1] == ' ');
  }
  if (!runs) {
    // Single blanks between the words already: the text as it stands.
    if (quoted) joined = joined.substr(1, joined.size() >= 2 ? joined.size() - 2 : 0);
    text->assign(joined);
    return true;
  }
  text->clear();
  for (size_t i = start; i < end; ++i) {
    char c = line[i];
    if (!isBlank(c)) {
      text->push_back(c);
    } else if (!isBlank(line[i - 1])) {
      text->push_back(' ');
    }
  }
  if (quoted) {
    text->pop_back();
    text->erase(0, 1);
  }
  return true;
}

constexpr std::string_view kPlainOptions[] = {
    "pass",    "h",         "hide",     "nohide",   "k",          "kill",   "nokill",
    "manual",  "nomanual",  "nopause",  "pause",    "nolink",     "link",   "mandatory",
    "nomandatory", "debug", "nodebug",  "paused",   "noautoareapause", "autoareapause",
    "nopack",  "pack",      "sendorig", "nosendorig", "crc",      "nocrc",  "replace",
    "noreplace", "rename",  "norename", "diz",      "nodiz",      "$",      "0",
};

// The state one FileArea or FileAreaDefaults line builds up.
struct AreaOptions {
  AreaOptions(FileAreaDefaults::Subscribing defaultSubscribing, bool defaultPassthrough,
              std::string* descriptionText)
      : subscribing(defaultSubscribing),
        passthrough(defaultPassthrough),
        description(descriptionText) {}
  FileAreaDefaults::Subscribing subscribing;
  bool passthrough;
  bool hasDescription = false;
  std::string* description;  // where the -d text goes; null: nowhere
};

// Reads one option word (without its dash) and its argument; false with
// the reason when the library would refuse it.
bool readOption(std::string_view option, Words* words, AreaOptions* area, std::string* reason) {
  if (equalsFolded(option, "d")) {
    if (readDescription(words, area->description)) {
      area->hasDescription = true;
      return true;
    }
    *reason = "option -d has no description after it";
    return false;
  }
  static constexpr std::string_view kWithArgument[] = {"p",         "a",           "lr", "lw",
                                                       "dupecheck", "dupehistory", "g"};
  for (std::string_view name : kWithArgument) {
    if (!equalsFolded(option, name)) continue;
    std::string_view argument;
    if (!words->next(&argument)) {
      *reason = "option -" + std::string(option) + " has no value after it";
      return false;
    }
    bool fits = true;
    if (equalsFolded(option, "p") || equalsFolded(option, "dupehistory")) fits = isCNumber(argument);
    if (equalsFolded(option, "lr") || equalsFolded(option, "lw")) fits = isDigits(argument);
    if (equalsFolded(option, "dupecheck")) {
      fits = equalsFolded(argument, "off") || equalsFolded(argument, "move") ||
             equalsFolded(argument, "del");
    }
    if (!fits) *reason = "option -" + std::string(option) + " has a wrong value";
    return fits;
  }
  for (std::string_view plain : kPlainOptions) {
    if (equalsFolded(option, plain)) {
      if (equalsFolded(option, "pass")) area->passthrough = true;
      return true;
    }
  }
  bool readOnly = equalsFolded(option, "r");
  if (readOnly || equalsFolded(option, "w")) {
    if (area->subscribing != FileAreaDefaults::Subscribing::kReadWrite) {
      *reason = "options -r and -w cannot be mixed or repeated";
      return false;
    }
    area->subscribing = readOnly ? FileAreaDefaults::Subscribing::kReadOnly
                                 : FileAreaDefaults::Subscribing::kWriteOnly;
    return true;
  }
  *reason = "unknown option -" + std::string(option);
  return false;
}

// Reads option words, link addresses and their link options up to the end.
bool readOptionWords(std::string_view first, Words* words, AreaOptions* area, std::string* reason) {
  std::string_view word = first;
  bool have = !first.empty() || words->next(&word);
  while (have) {
    if (isLinkWord(word)) {
      while ((have = words->next(&word)) && isLinkOption(word)) {
      }
      continue;
    }
    if (word[0] != '-') {
      *reason = "stray word " + std::string(word);
      return false;
    }
    if (!readOption(word.substr(1), words, area, reason)) return false;
    have = words->next(&word);
  }
  return true;
}

}  // namespace

bool readFileArea(std::string_view rest, const FileAreaDefaults& defaults,
                  const std::string* echoDescription, bool withDescription,
                  FileAreaStatement* area, std::string* reason) {
  Words words(rest);
  std::string_view name;
  if (!words.next(&name)) {
    *reason = "FileArea has no name";
    return false;
  }
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  area->name.assign(name);
  area->path.clear();
  area->description.clear();
  AreaOptions options(defaults.subscribing, defaults.passthrough,
                      withDescription ? &area->description : nullptr);
  std::string_view word;
  std::string_view first;
  if (!words.next(&word)) {
    if (!defaults.passthrough) {
      *reason = "FileArea has no path";
      return false;
    }
  } else if (equalsFolded(word, "passthrough")) {
    options.passthrough = true;
  } else {
    size_t stop = 0;
    while (stop < word.size() && word[stop] != '/' && !isConfigSpace(word[stop])) ++stop;
    if (stop < word.size() && word[stop] == '/') {
      if (withDescription) {
        area->path.assign(word);
        if (word.back() != '/') area->path.push_back('/');
      }
    } else if (defaults.passthrough) {
      first = word;
    } else {
      *reason = "FileArea path " + std::string(word) + " has no /";
      return false;
    }
  }
  if (!readOptionWords(first, &words, &options, reason)) return false;
  area->passthrough = options.passthrough;
  area->hasDescription = options.hasDescription;
  if (!area->hasDescription && echoDescription != nullptr) {
    area->hasDescription = true;
    if (withDescription) area->description = *echoDescription;
  }
  return true;
}

bool readFileAreaDefaults(std::string_view rest, FileAreaDefaults* defaults, std::string* reason) {
  *defaults = FileAreaDefaults();
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos || equalsFolded(rest.substr(start, 3), "off")) return true;
  Words words(rest);
  AreaOptions options(defaults->subscribing, false, nullptr);
  std::string_view word;
  bool ok = true;
  bool have = words.next(&word);
  while (have) {
    if (equalsFolded(word, "passthrough")) {
      options.passthrough = true;
    } else if (isLinkWord(word)) {
      while ((have = words.next(&word)) && isLinkOption(word)) {
      }
      continue;
    } else if (word[0] == '-') {
      if (!readOption(word.substr(1), &words, &options, reason)) return false;
    } else if (ok) {
      // The library goes on after a stray word but refuses the file.
      *reason = "stray word " + std::string(word);
      ok = false;
    }
    have = words.next(&word);
  }
  defaults->passthrough = options.passthrough;
  defaults->subscribing = options.subscribing;
  return ok;
}

bool readEchoAreaDescription(std::string_view rest, std::string* description) {
  size_t start = rest.find_first_not_of(" \t");
  if (start == std::string_view::npos || equalsFolded(rest.substr(start, 3), "off")) return false;
  static const char* const kWithArgument[] = {"b",       "p",         "$m",          "a",
                                              "lr",      "lw",        "tooold",      "toonew",
                                              "dupecheck", "dupehistory", "scan",    "g"};
  Words words(rest);
  std::string_view word;
  bool found = false;
  while (words.next(&word)) {
    if (word.size() < 2 || word[0] != '-') continue;
    std::string_view option = word.substr(1);
    if (equalsFolded(option, "d")) {
      found = readDescription(&words, description) || found;
      continue;
    }
    for (const char* name : kWithArgument) {
      if (equalsFolded(option, name)) {
        words.next(&word);
        break;
      }
    }
  }
  return found;
}

}  // namespace plovix
