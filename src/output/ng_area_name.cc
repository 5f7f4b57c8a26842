#include "output/ng_area_name.h"

#include <algorithm>

#include "output/ng_division.h"
#include "text/byte_classes.h"
#include "text/decimal.h"
#include "text/utf8_sequence.h"

namespace plovix {

namespace {

// The revival's area list leaves out names with a dot and splits at blanks;
// quotes and backslashes would need escapes its prompt does not read.
bool unfitForName(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == ' ' || byte == '.' || byte == '"' || byte == '\\';
}

// The longest start of `text` of at most `room` bytes that splits no
// well-formed UTF-8 character.
std::string_view cutTo(std::string_view text, size_t room) {
  size_t end = 0;
  while (end < text.size()) {
    size_t length = std::max<size_t>(1, utf8SequenceLength(text, end));
    if (end + length > room) break;
    end += length;
  }
  return text.substr(0, end);
}

}  // namespace

std::string ngTagName(std::string_view tag, size_t room) {
  std::string name(cutTo(tag, room));
  for (char& byte : name) {
    if (unfitForName(static_cast<unsigned char>(byte))) byte = '_';
  }
  return name;
}

std::string NgAreaNamer::nameOf(const AreaDefinition& area) {
  if (settings_->naming == NgNaming::kTag) return uniqueTagName(area.tag);
  std::string number;
  appendDecimal(&number, area.number);
  return number;
}

std::string NgAreaNamer::uniqueTagName(std::string_view tag) {
  // A key the run refuses stops it; its length must not starve the names.
  size_t key = std::min(settings_->division.size(), kNgDivisionKeyRoom);
  size_t room = kNgQualifiedNameRoom - key - 1;
  std::string base = ngTagName(tag, room);
  // A name is never empty: the revival would list nothing to select.
  if (base.empty()) base = "_";
  if (given_.insert(foldedText(base)).second) return base;
  uint64_t& next = nextSuffix_[foldedText(base)];
  if (next < 2) next = 2;
  for (;; ++next) {
    std::string suffix = "_";
    appendDecimal(&suffix, static_cast<int64_t>(next));
    std::string name(cutTo(base, room - suffix.size()));
    name += suffix;
    if (given_.insert(foldedText(name)).second) {
      ++next;
      return name;
    }
  }
}

}  // namespace plovix
