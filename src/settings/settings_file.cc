#include "settings/settings_file.h"

#include <utility>

#include "settings/settings_lines.h"
#include "text/text_match.h"

namespace plovix {

SettingsFile::SettingsFile(std::string bytes)
    : bytes_(std::move(bytes)), source_(bytes_), scanner_(&source_) {
  word_.reserve(kRestRoom);
  value_.reserve(kRestRoom);
}

bool SettingsFile::findValue(std::string_view key) {
  SettingsLineScanner lines(bytes_);
  SettingsLine line;
  bool found = lines.find(key, &line);
  valueCut_ = found && line.restCut;
  if (found) value_.swap(line.rest);
  return found;
}

bool SettingsFile::getValue(std::string* destination, std::string_view key,
                            std::string_view fallback) {
  bool found = findValue(key);
  if (found) {
    destination->assign(value_);
  } else {
    destination->assign(fallback);
  }
  return found;
}

const SettingsFile::RuleList& SettingsFile::ruleList(std::string_view key, PatternKind kind) {
  auto [entry, added] = rules_.try_emplace(std::make_pair(kind, std::string(key)));
  RuleList& list = entry->second;
  if (added) {
    if (kind == PatternKind::kWord) {
      readWordRules(key, &list.rules);
    } else {
      readRestRules(key, &list.rules);
    }
    list.index = std::make_unique<TagRuleIndex>(list.rules);
  }
  return list;
}

const std::vector<TagRule>& SettingsFile::tagRules(std::string_view key, PatternKind kind) {
  return ruleList(key, kind).rules;
}

const TagRuleIndex& SettingsFile::tagIndex(std::string_view key, PatternKind kind) {
  return *ruleList(key, kind).index;
}

// The steps of a Priv lookup for one tag, which would stop where a pattern
// matches: here every pattern is kept and the steps go on as for a miss.
// Which lines those steps visit does not depend on the tag, so the first
// kept rule that matches is the line the lookup would stop at.
void SettingsFile::readWordRules(std::string_view key, std::vector<TagRule>* rules) {
  std::string level;
  scanner_.rewind();
  bool keyFound = scanner_.readWordMatching(key);
  while (!scanner_.failed()) {
    if (keyFound) {
      size_t line = scanner_.lineNumber();
      // Pattern and level may each stand on a later line than the key.
      scanner_.skipWhitespace();
      size_t patternLine = scanner_.lineNumber();
      scanner_.readWord(&word_);
      bool patternRead = !scanner_.failed();
      scanner_.skipWhitespace();
      size_t valueLine = scanner_.lineNumber();
      scanner_.readRestOfLine(&level, kRestRoom);
      if (patternRead) rules->push_back(TagRule{word_, level, line, patternLine, valueLine});
    } else {
      scanner_.skipRestOfLine(kRestRoom);
    }
    keyFound = scanner_.readWordMatching(key);
  }
}

// The steps of a SKIP lookup for one tag, kept going past every pattern as
// readWordRules does.
void SettingsFile::readRestRules(std::string_view key, std::vector<TagRule>* rules) {
  scanner_.rewind();
  bool keyFound = scanner_.readWordMatching(key);
  while (!scanner_.failed()) {
    if (keyFound) {
      size_t line = scanner_.lineNumber();
      scanner_.skipWhitespace();
      size_t patternLine = scanner_.lineNumber();
      scanner_.readRestOfLine(&word_, kRestRoom);
      if (!scanner_.failed()) {
        rules->push_back(TagRule{word_, std::string(), line, patternLine, patternLine});
      }
    } else {
      scanner_.skipRestOfLine(kRestRoom);
    }
    keyFound = scanner_.readWordMatching(key);
  }
}

}  // namespace plovix
