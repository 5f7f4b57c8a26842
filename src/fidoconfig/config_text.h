#ifndef PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_
#define PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_

#include <string_view>

#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

// Whether `text` begins with `prefix`, letters A to Z in any case.
inline bool startsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsFolded(text.substr(0, prefix.size()), prefix);
}

// `text` without white space at either end.
inline std::string_view trimmedConfigText(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && isSpaceByte(static_cast<unsigned char>(text[start]))) ++start;
  size_t end = text.size();
  while (end > start && isSpaceByte(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(start, end - start);
}

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONFIG_TEXT_H_
