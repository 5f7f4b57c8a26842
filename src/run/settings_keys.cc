/*
 * Answers questions about settings keys from the rows of kSettingsKeys: what a key's value is,
 * whether a text fits its domain, and how --help and messages word it. Reading and judging are
 * separate steps: keyValue() gives raw text, which a caller then passes to chosenValue() or
 * rangeValue() and, on an empty result, replaces with the row's fallback. The checks share
 * trimmed(), so blanks around a value are treated alike in all of them.
 */
#include "run/settings_keys.h"

#include <algorithm>
#include <iterator>

#include "text/byte_classes.h"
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

// Applies the row's fallback but no domain check, so the text may still be one that chosenValue()
// or rangeValue() refuses.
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

// The pointer is into the static table, so it stays valid; null means that no key has this name,
// whatever its case.
const SettingsKey* findSettingsKey(std::string_view word) {
  for (const SettingsKey& key : kSettingsKeys) {
    if (equalsFolded(word, key.name)) return &key;
  }
  return nullptr;
}

namespace {

// `text` without what the domain of `key` trims around a value.
std::string_view trimmed(const SettingsKey& key, std::string_view text) {
  auto trims = [&key](char byte) {
    return key.domain.trim == ValueDomain::Trim::kBlanksAndTabs
               ? isBlankOrTab(byte)
               : isSpaceByte(static_cast<unsigned char>(byte));
  };
  while (!text.empty() && trims(text.front())) text.remove_prefix(1);
  while (!text.empty() && trims(text.back())) text.remove_suffix(1);
  return text;
}

// The choices of `key` as --help shows its argument: "crlf|lf".
std::string choicesArgument(const SettingsKey& key) {
  std::string argument;
  for (size_t i = 0; i < key.domain.choiceCount; ++i) {
    if (i > 0) argument.push_back('|');
    argument.append(key.domain.choices[i]);
  }
  return argument;
}

}  // namespace

// The index counts in the order of the row's choices, and callers use it to pick from parallel
// arrays: with "crlf|lf", "LF" gives 1.
std::optional<size_t> chosenValue(const SettingsKey& key, std::string_view text) {
  text = trimmed(key, text);
  for (size_t i = 0; i < key.domain.choiceCount; ++i) {
    if (equalsFolded(text, key.domain.choices[i])) return i;
  }
  return std::nullopt;
}

// Takes digits only: an empty text, a sign or an inner blank gives no value, while leading zeros
// are accepted.
std::optional<int64_t> rangeValue(const SettingsKey& key, std::string_view text) {
  text = trimmed(key, text);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (!isDigit(c)) return std::nullopt;
    // Capped past the range, so that no digit string can overflow.
    value = std::min<int64_t>(value * 10 + (c - '0'), key.domain.max + 1);
  }
  // A capped value is max + 1 and so is refused here: with a max of 80, "999" runs 9, 81, 81.
  if (value < key.domain.min || value > key.domain.max) return std::nullopt;
  return value;
}

// Uses the same parsers as the code that reads the values, so both agree on what is accepted.
bool inDomain(const SettingsKey& key, std::string_view text) {
  switch (key.domain.kind) {
    case ValueDomain::Kind::kAny:
      return true;
    case ValueDomain::Kind::kChoice:
      return chosenValue(key, text).has_value();
    case ValueDomain::Kind::kRange:
      return rangeValue(key, text).has_value();
  }
  return true;
}

std::string domainText(const SettingsKey& key) {
  const ValueDomain& domain = key.domain;
  if (domain.kind == ValueDomain::Kind::kRange) {
    return "not a whole number from " + std::to_string(domain.min) + " to " +
           std::to_string(domain.max);
  }
  std::string text = domain.choiceCount == 2 ? "neither " : "none of ";
  for (size_t i = 0; i < domain.choiceCount; ++i) {
    // With three choices the separators are ", " then " and "; with two, the only one is " nor ".
    if (i > 0)
      text += i + 1 == domain.choiceCount ? (domain.choiceCount == 2 ? " nor " : " and ") : ", ";
    text += "\"" + std::string(domain.choices[i]) + "\"";
  }
  return text;
}

std::vector<std::string> keyHelpLines(const SettingsKey& key) {
  std::string line("  ");
  line.append(key.name).append(" ");
  line.append(key.domain.kind == ValueDomain::Kind::kChoice ? choicesArgument(key)
                                                            : std::string(key.argument));
  // A long key and argument keep one blank before the text.
  line.append(line.size() < kHelpTextColumn ? kHelpTextColumn - line.size() : 1, ' ');
  std::string_view shown = !key.helpDefault.empty() ? key.helpDefault
                           : !key.fallback.empty()  ? key.fallback
                                                    : std::string_view("none");
  std::string text(key.help);
  if (key.domain.kind == ValueDomain::Kind::kRange) {
    text += ", " + std::to_string(key.domain.min) + "-" + std::to_string(key.domain.max);
  }
  // A help text that ends in a line break puts the bracketed default on a line of its own.
  if (text.empty() || text.back() != '\n') text.push_back(' ');
  text.append("[").append(shown).append("]");
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(line + text.substr(start, end - start));
    // Only the first line carries the key; later ones are indented to the same text column.
    line.assign(kHelpTextColumn, ' ');
    start = end + 1;
  }
  // What follows the last line break is still unwritten here, and it holds at least the closing
  // bracket.
  lines.push_back(line + text.substr(start));
  return lines;
}

}  // namespace plovix
