/*
 * Compares a tag with a pattern, whole or by prefix, through equalsFolded.
 */
#include "settings/text_match.h"

namespace plovix {

bool patternMatches(std::string_view pattern, std::string_view tag) {
  // Calling back() needs a nonempty pattern.
  if (pattern.empty()) return false;
  if (pattern.back() == '*') {
    // A lone "*" leaves an empty prefix, which matches even an empty tag.
    std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    if (tag.size() < prefix.size()) return false;
    return equalsFolded(prefix, tag.substr(0, prefix.size()));
  }
  return equalsFolded(pattern, tag);
}

}  // namespace plovix
