#include "output/table_row.h"

#include <algorithm>
#include <cstdint>

#include "output/render.h"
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

// A text of the input in a left-aligned field of `width` columns: a longer
// text whole, blanks after a shorter one; in a display file made safe in
// the field's colour `token`.
struct Field {
  std::string_view text;
  size_t width;
  std::string_view token;
  bool displayFile;
};

size_t roomOf(const Field& field) {
  size_t text =
      field.displayFile ? meccaTextRoom(field.text.size(), field.token) : field.text.size();
  return text + (field.text.size() < field.width ? field.width - field.text.size() : 0);
}

char* putPiece(char* at, const Field& field) {
  at = field.displayFile ? putMeccaText(at, field.text, field.token) : put(at, field.text);
  return field.text.size() < field.width ? putBlanks(at, field.width - field.text.size()) : at;
}

Field asPiece(const Field& field) { return field; }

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

RowStyle RowStyle::plain(std::string_view lineEnd) {
  RowStyle style;
  style.beforeNumber_ = table::kVertical;
  style.beforeTag_ = " ";
  style.beforeTag_.append(table::kSeparatorTail);
  style.beforeDescription_ = table::kSeparator;
  style.end_ = std::string(table::kRightBorder).append(lineEnd);
  return style;
}

RowStyle RowStyle::displayFile(const RowTokens& tokens, std::string_view lineEnd) {
  RowStyle style;
  style.displayFile_ = true;
  // The guard's level comes first, from the area.
  style.beforeNumber_ = std::string("]")
                            .append(tokens.border)
                            .append(mecca::kClearToEnd)
                            .append(table::kVertical)
                            .append(tokens.number);
  style.beforeTag_ =
      std::string(" ").append(tokens.border).append(table::kSeparatorTail).append(tokens.tag);
  style.beforeDescription_ =
      std::string(tokens.border).append(table::kSeparator).append(tokens.description);
  style.end_ = std::string(tokens.border).append(table::kRightBorder).append(lineEnd);
  style.tagToken_ = tokens.tag;
  style.descriptionToken_ = tokens.description;
  return style;
}

namespace table {

void writeRow(OutputLine* out, const AreaDefinition& area, const RowStyle& style,
              const TableGeometry& geometry) {
  std::string_view shown =
      std::string_view(area.description).substr(0, geometry.descriptionWidth());
  bool display = style.isDisplayFile();
  auto row = pieces(
      style.beforeNumber(), Number{area.number, kNumberWidth}, style.beforeTag(),
      Field{area.tag, geometry.tagWidth, style.tagToken(), display}, style.beforeDescription(),
      Field{shown, geometry.descriptionWidth(), style.descriptionToken(), display}, style.end());
  if (!display) return writeAll(out, row);
  writeAll(out, std::tuple_cat(pieces(mecca::kGuardStart, area.accessLevel), row));
}

}  // namespace table

}  // namespace plovix
