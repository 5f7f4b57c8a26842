#ifndef PLOVIX_OUTPUT_TABLE_ROW_H_
#define PLOVIX_OUTPUT_TABLE_ROW_H_

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "area/area_definition.h"
#include "output/table_layout.h"
#include "text/output_line.h"

namespace plovix {

// How a list draws a row of the area table: the plain list as it is, the
// MECCA list with a colour token in front of each stretch and the input's
// text made safe for the display file. Fixed for a run.
struct RowStyle {
  // The colour tokens of the stretches, empty for the plain list.
  std::string_view border;
  std::string_view number;
  std::string_view tag;
  std::string_view description;
  // The row is a display file's: guarded, and the text from the input (tag,
  // description) goes through putMeccaText.
  bool displayFile = false;
};

// The display file's tokens a row of the MECCA list starts with.
namespace mecca {
constexpr std::string_view kClearToEnd = "[cleol]";
constexpr std::string_view kGuardStart = "[GE ";
}  // namespace mecca

// The one renderer of an area's table row, for both lists.
namespace table {

// Hands `out` the row of `area` as one line, with out's line end: in the
// display file guarded by the area's access level and cleared to the end in
// the border's colour; then the number right-aligned, the tag and the first
// description bytes of its column left-aligned, between the borders, as
// `style` draws them.
void writeRow(OutputLine* out, const AreaDefinition& area, const RowStyle& style,
              const TableGeometry& geometry);

}  // namespace table

// Puts `text` from the configuration at `at` so that the display file shows
// it and never reads it as a token or a code: "[" doubled, every "|"
// followed by `fieldToken` (the colour token the text is shown in), bytes
// below 0x20 as blanks. Takes at most 1 + fieldToken.size() bytes per byte
// of `text`; returns the end.
char* putMeccaText(char* at, std::string_view text, std::string_view fieldToken);

// The room putMeccaText takes at most for `size` bytes shown in `fieldToken`.
inline size_t meccaTextRoom(size_t size, std::string_view fieldToken) {
  // "[" becomes two bytes, "|" itself and the token.
  return size * std::max<size_t>(2, 1 + fieldToken.size());
}

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TABLE_ROW_H_
