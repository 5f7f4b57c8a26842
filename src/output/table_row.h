#ifndef PLOVIX_OUTPUT_TABLE_ROW_H_
#define PLOVIX_OUTPUT_TABLE_ROW_H_

#include <cstddef>
#include <string_view>

#include "area/area_definition.h"
#include "output/table_layout.h"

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
  // Text from the input (tag, description) goes through putMeccaText.
  bool displayFile = false;
};

// The one renderer of an area's table row, for both lists.
namespace table {

// A bound on the bytes putRow puts for `area`.
size_t rowRoom(const AreaDefinition& area, const RowStyle& style, const TableGeometry& geometry);

// Puts the row of `area` at `at` (in room asked for with rowRoom): the
// number right-aligned, the tag and the first description bytes of its
// column left-aligned, between the borders, as `style` draws them; the
// colour in force before it is the border's. Returns the end.
char* putRow(char* at, const AreaDefinition& area, const RowStyle& style,
             const TableGeometry& geometry);

}  // namespace table

// Puts `text` from the configuration at `at` so that the display file shows
// it and never reads it as a token or a code: "[" doubled, every "|"
// followed by `fieldToken` (the colour token the text is shown in), bytes
// below 0x20 as blanks. Takes at most 1 + fieldToken.size() bytes per byte
// of `text`; returns the end.
char* putMeccaText(char* at, std::string_view text, std::string_view fieldToken);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TABLE_ROW_H_
