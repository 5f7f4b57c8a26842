#ifndef PLOVIX_SETTINGS_TEXT_MATCH_H_
#define PLOVIX_SETTINGS_TEXT_MATCH_H_

#include <string_view>

namespace plovix {

// True when `a` and `b` are equal with the letters A to Z taken as a to z;
// every other byte, code page 437 letters included, must be equal.
bool equalsFolded(std::string_view a, std::string_view b);

// True when `pattern` matches `tag`: a trailing "*" matches any tag that
// begins with the rest of the pattern, any other pattern the whole tag, both
// folded as equalsFolded; an empty pattern matches nothing.
bool patternMatches(std::string_view pattern, std::string_view tag);

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TEXT_MATCH_H_
