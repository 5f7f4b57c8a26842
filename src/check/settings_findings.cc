#include "check/settings_findings.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "check/value_findings.h"
#include "check/word_distance.h"
#include "os/process.h"
#include "run/run_plan.h"
#include "run/settings_keys.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// The longest rest of a line a lookup reads.
constexpr size_t kValueRoom = 254;

bool isBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The settings file cut into lines, CR bytes dropped as the lookups drop them.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// The next word of `line` from `*at`, which moves past it.
std::string_view nextWord(std::string_view line, size_t* at) {
  while (*at < line.size() && isBlank(static_cast<unsigned char>(line[*at]))) ++*at;
  size_t start = *at;
  while (*at < line.size() && !isBlank(static_cast<unsigned char>(line[*at]))) ++*at;
  return line.substr(start, *at - start);
}

// The rest of `line` after the blanks from `at`.
std::string_view restFrom(std::string_view line, size_t at) {
  while (at < line.size() && isBlank(static_cast<unsigned char>(line[at]))) ++at;
  return line.substr(at);
}

// The key `word` was most likely meant to be, or null when none is close.
const SettingsKey* nearestKey(std::string_view word) {
  if (word.size() < 4 || word.size() > 40) return nullptr;
  const SettingsKey* best = nullptr;
  size_t bestDistance = 3;
  for (const SettingsKey& key : kSettingsKeys) {
    // The lengths alone put the key out of reach.
    if (word.size() + bestDistance <= key.name.size() ||
        key.name.size() + bestDistance <= word.size()) {
      continue;
    }
    size_t distance = editDistance(word, key.name);
    if (distance < bestDistance) {
      best = &key;
      bestDistance = distance;
    }
  }
  return best;
}

// Reads the settings file's lines as the lookups see them.
class SettingsLines {
 public:
  // With `meccaList` false the findings about the MECCA list alone (its
  // colours, the guard of its rows) are not noted.
  SettingsLines(std::string_view text, bool meccaList, Rendering rendering, Findings* findings)
      : lines_(linesOf(text)), meccaList_(meccaList), rendering_(rendering), findings_(findings) {}

  void check();

 private:
  // The number of the next line after `index` that holds a word, or 0.
  size_t nextWordLine(size_t index) const;
  // Most of what the settings file can get wrong is a warning: the run goes
  // on, reading something else than the sysop meant.
  void add(size_t line, std::string message, Severity severity = Severity::kWarning) {
    findings_->add(severity, 0, line, std::move(message));
  }
  // Checks a key line; true when it takes the next line with it.
  bool checkKeyLine(size_t index, const SettingsKey& key, std::string_view rest);
  bool checkRuleLine(size_t index, const SettingsKey& key, std::string_view rest);
  void checkValue(size_t line, const SettingsKey& key, std::string_view value);
  void checkFileName(size_t line, std::string_view value);

  // The findings of `key`'s value that concern an output the run writes.
  std::vector<std::string> valueFindings(const SettingsKey& key, std::string_view value) const;

  std::vector<std::string> lines_;
  bool meccaList_;
  Rendering rendering_;
  Findings* findings_;
  std::map<std::string, size_t> firstLine_;  // value keys seen, by folded name
};

size_t SettingsLines::nextWordLine(size_t index) const {
  for (size_t i = index + 1; i < lines_.size(); ++i) {
    size_t at = 0;
    if (!nextWord(lines_[i], &at).empty()) return i + 1;
  }
  return 0;
}

void SettingsLines::check() {
  bool taken = false;  // this line is the value or rest of the line before
  for (size_t index = 0; index < lines_.size(); ++index) {
    std::string_view line = lines_[index];
    size_t at = 0;
    std::string_view word = nextWord(line, &at);
    if (word.empty()) continue;
    if (taken) {
      taken = false;
      continue;
    }
    size_t number = index + 1;
    std::string_view rest = restFrom(line, at);
    const SettingsKey* key = findSettingsKey(word);
    if (key != nullptr) {
      taken = checkKeyLine(index, *key, rest);
      continue;
    }
    if (word[0] != ';') {
      std::string message = "unknown key " + quoted(word, rendering_) + ", the line is ignored";
      if (const SettingsKey* near = nearestKey(word)) {
        message += "; did you mean \"" + std::string(near->name) + "\"?";
      }
      add(number, message);
    }
    size_t next = nextWordLine(index);
    if (rest.empty() && next != 0) {
      add(number, "a line of one word hides " + lineText(next) +
                      " from the value keys; write comments of two words or more");
      taken = true;
    }
  }
}

bool SettingsLines::checkKeyLine(size_t index, const SettingsKey& key, std::string_view rest) {
  size_t number = index + 1;
  if (key.kind == KeyKind::kRule) return checkRuleLine(index, key, rest);
  std::string name(key.name);
  auto [seen, first] = firstLine_.emplace(name, number);
  if (!first) {
    add(number, "\"" + name + "\" is given again; only " + lineText(seen->second) + " counts");
  }
  if (rest.empty()) {
    size_t next = nextWordLine(index);
    if (next == 0) {
      add(number, "\"" + name + "\" has an empty value");
      return false;
    }
    add(number, "\"" + name + "\" has no value on its line, so " + lineText(next) +
                    " is taken as its value; write the value after the key");
    return true;
  }
  if (first) checkValue(number, key, rest);
  return false;
}

bool SettingsLines::checkRuleLine(size_t index, const SettingsKey& key, std::string_view rest) {
  size_t number = index + 1;
  std::string name(key.name);
  size_t next = nextWordLine(index);
  if (rest.empty()) {
    if (next != 0) {
      add(number,
          name + " has no pattern on its line, so " + lineText(next) + " is taken as its pattern");
    }
    return next != 0;
  }
  if (key.pattern == PatternKind::kRest) {
    if (rest.size() > kValueRoom) rest = rest.substr(0, kValueRoom);
    if (isBlank(static_cast<unsigned char>(rest.back()))) {
      add(number, name + " pattern " + quoted(rest, rendering_) +
                      " ends in blanks, which belong to it; it matches no tag");
    }
    return false;
  }
  size_t at = 0;
  nextWord(rest, &at);
  std::string_view value = restFrom(rest, at);
  if (value.empty()) {
    if (next != 0) {
      add(number, name + " has no " + std::string(key.ruleValue) + " on its line, so " +
                      lineText(next) + " is taken as it");
    }
    return next != 0;
  }
  if (meccaList_ && key.check == ValueCheck::kLevel && !levelHasClassKey(value)) {
    add(number, levelMessage(value, rendering_));
  }
  for (std::string& message : valueFindings(key, value)) add(number, message);
  return false;
}

void SettingsLines::checkValue(size_t line, const SettingsKey& key, std::string_view value) {
  if (value.size() > kValueRoom) {
    if (key.kind == KeyKind::kFile)
      add(line, "file name longer than 254 characters; a run refuses it", Severity::kError);
    value = value.substr(0, kValueRoom);
  }
  if (value[0] == '=') {
    add(line, "value " + quoted(value, rendering_) +
                  " starts with \"=\"; write the key, blanks and the value, without \"=\"");
  }
  if (key.kind == KeyKind::kFile) checkFileName(line, value);
  if (meccaList_ && key.check == ValueCheck::kLevel && !levelHasClassKey(value)) {
    add(line, levelMessage(value, rendering_));
  }
  for (std::string& message : valueFindings(key, value)) add(line, message);
}

std::vector<std::string> SettingsLines::valueFindings(const SettingsKey& key,
                                                      std::string_view value) const {
  if (key.check == ValueCheck::kColour && !meccaList_) return {};
  return valueMistakes(key, value, rendering_);
}

void SettingsLines::checkFileName(size_t line, std::string_view value) {
  if (isBlank(static_cast<unsigned char>(value.back()))) {
    add(line, "file name " + quotedName(value, rendering_) +
                  " ends in blanks, which belong to the name; remove them");
  }
  bool backslash = value.find('\\') != std::string_view::npos;
  if (!kDosPaths && (startsWithDriveLetter(value) || backslash)) {
    add(line, "file name " + quotedName(value, rendering_) +
                  " has a drive letter or backslashes; here it names one file of that very "
                  "name in the current directory");
  }
}

}  // namespace

void findSettingsMistakes(std::string_view text, Rendering rendering, Findings* findings) {
  // The lookups drop a byte-order mark an editor put in front.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The settings' own outputs tell which findings concern a file the run writes.
  SettingsFile settings{std::string(text)};
  bool meccaList = makeRunPlan(&settings).writes(StatusFile::kMeccaList);
  SettingsLines lines(text, meccaList, rendering, findings);
  lines.check();
}

bool levelHasClassKey(std::string_view level) {
  constexpr std::string_view kClassKeys = "TDLNWPFECASH";
  if (level.empty()) return false;
  char first = level[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  return kClassKeys.find(first) != std::string_view::npos;
}

std::string levelMessage(std::string_view level, Rendering rendering) {
  if (level.empty()) return "empty access level; the MECCA list's guard hides the row";
  return "access level " + quoted(level, rendering) + " starts with " +
         quoted(level.substr(0, 1), rendering) +
         ", the key of none of the usual access classes (Twit, Disgrace, Limited, Normal, "
         "Worthy, Privil, Favored, Extra, Clerk, AsstSysop, Sysop, Hidden); the MECCA "
         "list's guard tests only that letter and hides the row from every caller";
}

size_t countSettingsMistakes(std::string_view text) {
  // Counted only: the memory does not grow with the file's mistakes.
  Findings findings(true);
  findSettingsMistakes(text, Rendering::kRaw, &findings);
  return findings.countNeedingAction();
}

}  // namespace plovix
