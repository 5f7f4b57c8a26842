#include "check/settings_findings.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "check/value_findings.h"
#include "check/word_distance.h"
#include "os/process.h"
#include "run/run_files.h"
#include "run/run_plan.h"
#include "run/run_settings.h"
#include "run/settings_keys.h"
#include "settings/settings_lines.h"
#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

namespace {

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

// Checks the settings file's lines as the lookups read them: the value
// keys' lines as the settings file's one line scanner gives them, the
// rules' lines as their lists hold them.
class SettingsLines {
 public:
  // With `meccaList` false the findings about the MECCA list alone (its
  // colours, the guard of its rows) are not noted.
  SettingsLines(SettingsFile* settings, bool meccaList, Rendering rendering, Findings* findings)
      : settings_(settings), meccaList_(meccaList), rendering_(rendering), findings_(findings) {}

  void check();

 private:
  // Most of what the settings file can get wrong is a warning: the run goes
  // on, reading something else than the sysop meant.
  void add(size_t line, std::string message, Severity severity = Severity::kWarning) {
    findings_->add(severity, 0, line, std::move(message));
  }
  // Checks the lines of every rule key; notes the lines they take beyond
  // their key's own.
  void checkRules();
  void checkRule(const SettingsKey& key, const TagRule& rule);
  // Checks one line as the value lookups read it.
  void checkLine(const SettingsLine& line);
  void checkValueLine(const SettingsLine& line, const SettingsKey& key);
  void checkValue(const SettingsLine& line, const SettingsKey& key);
  void checkFileName(size_t line, std::string_view value);

  // The findings of `key`'s value that concern an output the run writes.
  std::vector<std::string> valueFindings(const SettingsKey& key, std::string_view value) const;

  SettingsFile* settings_;
  bool meccaList_;
  Rendering rendering_;
  Findings* findings_;
  std::set<size_t> ruleLines_;               // lines a rule takes as its pattern or value
  std::map<std::string, size_t> firstLine_;  // value keys seen, by name
};

void SettingsLines::check() {
  checkRules();
  SettingsLineScanner scanner(settings_->text());
  SettingsLine line;
  while (scanner.next(&line)) checkLine(line);
}

void SettingsLines::checkRules() {
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.kind != KeyKind::kRule) continue;
    for (const TagRule& rule : settings_->tagRules(key.name, key.pattern)) checkRule(key, rule);
  }
}

void SettingsLines::checkRule(const SettingsKey& key, const TagRule& rule) {
  std::string name(key.name);
  if (rule.patternLine != rule.line) {
    ruleLines_.insert(rule.patternLine);
    add(rule.line, name + " has no pattern on its line, so " + lineText(rule.patternLine) +
                       " is taken as its pattern");
  }
  if (key.pattern == PatternKind::kRest) {
    if (!rule.pattern.empty() && isSpaceByte(static_cast<unsigned char>(rule.pattern.back()))) {
      add(rule.line, name + " pattern " + quoted(rule.pattern, rendering_) +
                         " ends in blanks, which belong to it; it matches no tag");
    }
    return;
  }
  if (rule.valueLine != rule.patternLine) {
    ruleLines_.insert(rule.valueLine);
    add(rule.line, name + " has no " + std::string(key.ruleValue) + " on its line, so " +
                       lineText(rule.valueLine) + " is taken as it");
    return;
  }
  if (rule.value.empty()) return;
  if (meccaList_ && key.check == ValueCheck::kLevel && !levelHasClassKey(rule.value)) {
    add(rule.line, levelMessage(rule.value, rendering_));
  }
  for (std::string& message : valueFindings(key, rule.value)) add(rule.line, message);
}

void SettingsLines::checkLine(const SettingsLine& line) {
  bool hides = line.restLine != line.line && !line.rest.empty();
  if (line.continues) {
    // The rest of a line past what a lookup reads is read as a line of its
    // own: it may hide the line after it, or even set a key.
    if (hides || findSettingsKey(line.key) != nullptr) {
      std::string message = lineText(line.line) + " goes on past " +
                            std::to_string(SettingsLineScanner::kRestStore) +
                            " characters after its first word, and the rest is read as a line " +
                            "of its own, starting " + quoted(line.key, rendering_);
      if (hides) message += ", which hides " + lineText(line.restLine) + " from the value keys";
      add(line.line, message + "; split the line or shorten it");
    }
    if (hides) return;
  }
  // A rule took this line as its pattern or value, as the rule's finding
  // tells; the value keys still read it as a line of its own.
  bool ruleLine = ruleLines_.count(line.line) != 0 && !line.continues;
  const SettingsKey* key = findSettingsKey(line.key);
  if (key != nullptr && key->kind != KeyKind::kRule) {
    checkValueLine(line, *key);
    return;
  }
  if (line.continues) return;
  // A rule key that starts a rule tells of the next line in the rule's findings.
  if (key != nullptr && !ruleLine) return;
  if (key == nullptr && line.key[0] != ';' && !ruleLine) {
    std::string message = "unknown key " + quoted(line.key, rendering_) + ", the line is ignored";
    if (const SettingsKey* near = nearestKey(line.key)) {
      message += "; did you mean \"" + std::string(near->name) + "\"?";
    }
    add(line.line, message);
  }
  if (hides) {
    add(line.line, "a line of one word hides " + lineText(line.restLine) +
                       " from the value keys; write comments of two words or more");
  }
}

void SettingsLines::checkValueLine(const SettingsLine& line, const SettingsKey& key) {
  std::string name(key.name);
  // Every line of a key of many files counts.
  auto [seen, first] = firstLine_.emplace(name, line.line);
  first = first || key.kind == KeyKind::kFiles;
  if (!first) {
    add(line.line, "\"" + name + "\" is given again; only " + lineText(seen->second) + " counts");
  }
  if (line.rest.empty()) {
    add(line.line, "\"" + name + "\" has an empty value");
    return;
  }
  if (line.restLine != line.line) {
    add(line.line, "\"" + name + "\" has no value on its line, so " + lineText(line.restLine) +
                       " is taken as its value; write the value after the key");
    return;
  }
  if (first) checkValue(line, key);
}

void SettingsLines::checkValue(const SettingsLine& line, const SettingsKey& key) {
  std::string_view value = line.rest;
  bool fileKey = key.kind == KeyKind::kFile || key.kind == KeyKind::kFiles;
  if (line.restCut && fileKey) {
    add(line.line, "file " + nameTooLongReason() + "; a run refuses it", Severity::kError);
  }
  // The names of a key of many files end before their blanks and tabs.
  if (key.kind == KeyKind::kFiles) {
    while (value.size() > 1 && isBlankOrTab(value.back())) value.remove_suffix(1);
  }
  if (value[0] == '=') {
    add(line.line, "value " + quoted(value, rendering_) +
                       " starts with \"=\"; write the key, blanks and the value, without \"=\"");
  }
  if (fileKey) checkFileName(line.line, value);
  if (meccaList_ && key.check == ValueCheck::kLevel && !levelHasClassKey(value)) {
    add(line.line, levelMessage(value, rendering_));
  }
  for (std::string& message : valueFindings(key, value)) add(line.line, message);
}

std::vector<std::string> SettingsLines::valueFindings(const SettingsKey& key,
                                                      std::string_view value) const {
  if (key.check == ValueCheck::kColour && !meccaList_) return {};
  return valueMistakes(key, value, rendering_);
}

void SettingsLines::checkFileName(size_t line, std::string_view value) {
  if (isSpaceByte(static_cast<unsigned char>(value.back()))) {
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

void findSettingsMistakes(SettingsFile* settings, bool meccaList, Rendering rendering,
                          Findings* findings) {
  SettingsLines lines(settings, meccaList, rendering, findings);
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

size_t countSettingsMistakes(SettingsFile* settings, bool meccaList) {
  // Counted only: the memory does not grow with the file's mistakes.
  Findings findings(true);
  findSettingsMistakes(settings, meccaList, Rendering::kRaw, &findings);
  return findings.countNeedingAction();
}

}  // namespace plovix
