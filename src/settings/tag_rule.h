#ifndef PLOVIX_SETTINGS_TAG_RULE_H_
#define PLOVIX_SETTINGS_TAG_RULE_H_

#include <cstddef>
#include <string>

namespace plovix {

// One rule of a tag list (SKIP, Priv) as the settings file gives it.
struct TagRule {
  std::string pattern;  // the tag pattern, matched with patternMatches
  std::string value;    // the rest of the line after a one-word pattern
  size_t line;          // the 1-based line of the rule's key word
  size_t patternLine;   // where the pattern stands: a later line when the key ended its own
  size_t valueLine;     // where the value starts: a later line when the pattern ended its own
};

// Which part of a key's line holds its tag pattern.
enum class PatternKind {
  kWord,  // one word after the key; the rest of the line is the value (Priv)
  kRest,  // the whole rest of the line after the key; no value (SKIP)
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TAG_RULE_H_
