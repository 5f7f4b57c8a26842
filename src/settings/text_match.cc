#include "settings/text_match.h"

namespace plovix {

namespace {

unsigned char foldAsciiLetter(unsigned char byte) {
  return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool equalsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (foldAsciiLetter(static_cast<unsigned char>(a[i])) !=
        foldAsciiLetter(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

bool patternMatches(std::string_view pattern, std::string_view tag) {
  if (pattern.empty()) return false;
  if (pattern.back() == '*') {
    std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    if (tag.size() < prefix.size()) return false;
    return equalsFolded(prefix, tag.substr(0, prefix.size()));
  }
  return equalsFolded(pattern, tag);
}

}  // namespace plovix
