#include "output/table_row.h"

#include <algorithm>
#include <cstdint>

#include "output/box_chars.h"
#include "output/render.h"
#include "text/decimal.h"
#include "text/eight_bytes.h"

namespace plovix {

namespace {

// The position of the first byte from `from` on that the display file must
// not get as it is ("[", "|" or a byte below 0x20), or the text's size. Tags
// and descriptions rarely hold one, so eight bytes are tested at a time.
size_t nextSpecial(std::string_view text, size_t from) {
  const unsigned char* data = reinterpret_cast<const unsigned char*>(text.data());
  for (; from + 8 <= text.size(); from += 8) {
    uint64_t eight = loadEight(data + from);
    // Each test marks its first byte exactly, so the first of all is exact.
    uint64_t marks = marksEqual(eight, '[') | marksEqual(eight, '|') | marksBelow(eight, 0x20);
    if (marks != 0) return from + firstMarked(marks);
  }
  for (; from < text.size(); ++from) {
    unsigned char byte = data[from];
    if (byte == '[' || byte == '|' || byte < 0x20) break;
  }
  return from;
}

// Puts `text` left-aligned in a field of `width` in the style's way: a
// longer text whole, blanks after a shorter one.
char* putField(char* at, std::string_view text, size_t width, std::string_view token,
               const RowStyle& style) {
  at = style.displayFile ? putMeccaText(at, text, token) : put(at, text);
  return text.size() < width ? putBlanks(at, width - text.size()) : at;
}

}  // namespace

char* putMeccaText(char* at, std::string_view text, std::string_view fieldToken) {
  size_t plain = 0;  // start of the stretch that goes out unchanged
  for (size_t i = nextSpecial(text, 0); i < text.size(); i = nextSpecial(text, i + 1)) {
    at = put(at, text.substr(plain, i - plain));
    plain = i + 1;
    if (text[i] == '[') {
      at = put(at, "[[");
    } else if (text[i] == '|') {
      // The revival of the BBS reads "|" and two digits or lower-case letters
      // as a colour code; the field's own token right behind the "|" leaves
      // no room for one and keeps the colour as it is.
      at = put(putByte(at, '|'), fieldToken);
    } else {
      // The display compiler copies control bytes into the compiled file,
      // where the BBS reads them as its own codes (commands, guards, colours).
      at = putByte(at, ' ');
    }
  }
  return put(at, text.substr(plain));
}

namespace table {

size_t rowRoom(const AreaDefinition& area, const RowStyle& style, const TableGeometry& geometry) {
  size_t tokens = 2 * style.border.size() + style.number.size() + style.tag.size() +
                  style.description.size() + style.border.size();
  // A "|" of the input takes itself and its field's token.
  size_t perByte = 1 + std::max(style.tag.size(), style.description.size());
  size_t fixed = table::kVertical.size() + kDecimalRoom + 1 + table::kSeparatorTail.size() +
                 table::kSeparator.size() + table::kRightBorder.size() + geometry.tagWidth +
                 geometry.descriptionWidth();
  return fixed + tokens + perByte * (area.tag.size() + geometry.descriptionWidth());
}

char* putRow(char* at, const AreaDefinition& area, const RowStyle& style,
             const TableGeometry& geometry) {
  static_assert(kNumberWidth <= kDecimalRoom, "the number's field fits putDecimal's room");
  at = put(at, table::kVertical);
  at = putByte(putDecimal(put(at, style.number), area.number, kNumberWidth), ' ');
  at = put(put(at, style.border), table::kSeparatorTail);
  at = putField(put(at, style.tag), area.tag, geometry.tagWidth, style.tag, style);
  at = put(put(at, style.border), table::kSeparator);
  std::string_view shown =
      std::string_view(area.description).substr(0, geometry.descriptionWidth());
  at = putField(put(at, style.description), shown, geometry.descriptionWidth(), style.description,
                style);
  return put(put(at, style.border), table::kRightBorder);
}

}  // namespace table

}  // namespace plovix
