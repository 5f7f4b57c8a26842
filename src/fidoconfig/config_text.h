#ifndef PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_
#define PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_

#include <string_view>

#include "text/text_match.h"

namespace plovix {

// The white space of Husky's library (the C locale's isspace).
inline bool isConfigSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// `c` with A to Z taken as a to z.
inline char foldedChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Whether `text` begins with `prefix`, letters A to Z in any case.
inline bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsFolded(text.substr(0, prefix.size()), prefix);
}

// `text` without white space at either end.
inline std::string_view trimmedConfigText(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isConfigSpace(text[start])) ++start;
  size_t end = text.size();
  while (end > start && isConfigSpace(text[end - 1])) --end;
  return text.substr(start, end - start);
}

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_
