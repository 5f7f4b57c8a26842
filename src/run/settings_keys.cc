#include "run/settings_keys.h"

#include <iterator>

#include "text/text_match.h"

namespace plovix {

namespace {

// Where the text of a --help line of a key starts.
constexpr size_t kHelpTextColumn = 24;

// Each row stands at the place of its id, so that settingsKey() finds it.
constexpr bool rowsInIdOrder() {
  for (size_t i = 0; i < std::size(kSettingsKeys); ++i) {
    if (static_cast<size_t>(kSettingsKeys[i].id) != i) return false;
  }
  return true;
}
static_assert(rowsInIdOrder(), "kSettingsKeys must list the keys in the order of Key");

}  // namespace

std::string keyValue(SettingsFile* settings, Key key) {
  std::string value;
  settings->getValue(&value, keyName(key), settingsKey(key).fallback);
  return value;
}

const std::vector<TagRule>& keyRules(SettingsFile* settings, Key key) {
  return settings->tagRules(keyName(key), settingsKey(key).pattern);
}

const TagRuleIndex& keyIndex(SettingsFile* settings, Key key) {
  return settings->tagIndex(keyName(key), settingsKey(key).pattern);
}

const SettingsKey* findSettingsKey(std::string_view word) {
  for (const SettingsKey& key : kSettingsKeys) {
    if (equalsFolded(word, key.name)) return &key;
  }
  return nullptr;
}

std::vector<std::string> keyHelpLines(const SettingsKey& key) {
  std::string line("  ");
  line.append(key.name).append(" ").append(key.argument);
  // A long key and argument keep one blank before the text.
  line.append(line.size() < kHelpTextColumn ? kHelpTextColumn - line.size() : 1, ' ');
  std::string_view shown = !key.helpDefault.empty() ? key.helpDefault
                           : !key.fallback.empty()  ? key.fallback
                                                    : std::string_view("none");
  std::string text(key.help);
  if (text.empty() || text.back() != '\n') text.push_back(' ');
  text.append("[").append(shown).append("]");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(line + text.substr(start, end - start));
    line.assign(kHelpTextColumn, ' ');
    start = end + 1;
  }
  lines.push_back(line + text.substr(start));
  return lines;
}

}  // namespace plovix
