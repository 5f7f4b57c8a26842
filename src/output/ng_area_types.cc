/*
 * Matches words against the fixed list kNgAreaTypes and writes the matches as a quoted array line.
 */
#include "output/ng_area_types.h"

#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

std::string_view ngAreaType(std::string_view word) {
  for (std::string_view type : kNgAreaTypes) {
    // Returns the list's own spelling, a view of constant data that outlives `word`.
    if (equalsFolded(word, type)) return type;
  }
  return {};
}

std::vector<std::string> ngAreaTypes(std::string_view text, std::vector<std::string>* unknown) {
  std::vector<std::string> types;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && isBlankOrTab(text[at])) ++at;
    size_t start = at;
    while (at < text.size() && !isBlankOrTab(text[at])) ++at;
    // Blanks at the end of the text leave nothing to take, so no empty word is looked up or
    // reported as unknown.
    if (at == start) break;
    std::string_view word = text.substr(start, at - start);
    std::string_view type = ngAreaType(word);
    if (!type.empty()) {
      types.emplace_back(type);
    } else if (unknown != nullptr) {
      unknown->emplace_back(word);
    }
  }
  return types;
}

// "Slow" and "CD" give types = ["Slow", "CD"]; no types give types = [].
void appendNgTypesLine(const std::vector<std::string>& types, std::string* out) {
  out->append("types = [");
  for (size_t i = 0; i < types.size(); ++i) {
    if (i > 0) out->append(", ");
    // The words come from the list above: no byte needs an escape.
    out->push_back('"');
    out->append(types[i]);
    out->push_back('"');
  }
  out->append("]\n");
}

}  // namespace plovix
