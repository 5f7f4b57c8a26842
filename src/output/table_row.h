#ifndef PLOVIX_OUTPUT_TABLE_ROW_H_
#define PLOVIX_OUTPUT_TABLE_ROW_H_

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "output/table_layout.h"
#include "text/output_line.h"

namespace plovix {

// The colour tokens of a row's stretches in the MECCA list.
struct RowTokens {
  std::string_view border;
  std::string_view number;
  std::string_view tag;
  std::string_view description;
};

// How a list draws a row of the area table, made once for a run: the fixed
// text between the fields joined with the colour tokens and the line end,
// so that a row is seven pieces.
class RowStyle {
 public:
  // The plain list's rows, each ended by `lineEnd`.
  static RowStyle plain(std::string_view lineEnd);
  // The MECCA list's rows in `tokens`, each ended by `lineEnd`: guarded by
  // the area's access level, cleared to the end in the border's colour, the
  // input's text made safe for the display file.
  static RowStyle displayFile(const RowTokens& tokens, std::string_view lineEnd);

  bool isDisplayFile() const { return displayFile_; }
  // Before the number: the left border (in the display file also the end
  // of the guard, its colour and the clear).
  std::string_view beforeNumber() const { return beforeNumber_; }
  // Between the number and the tag, between the tag and the description,
  // and after the description up to the line end.
  std::string_view beforeTag() const { return beforeTag_; }
  std::string_view beforeDescription() const { return beforeDescription_; }
  std::string_view end() const { return end_; }
  // The colour tokens of the tag and the description (empty when plain).
  std::string_view tagToken() const { return tagToken_; }
  std::string_view descriptionToken() const { return descriptionToken_; }

 private:
  bool displayFile_ = false;
  std::string beforeNumber_;
  std::string beforeTag_;
  std::string beforeDescription_;
  std::string end_;
  std::string tagToken_;
  std::string descriptionToken_;
};

// The display file's tokens a row of the MECCA list starts with.
namespace mecca {
inline constexpr char kClearToEnd[] = "[cleol]";
inline constexpr char kGuardStart[] = "[GE ";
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
