#ifndef PLOVIX_OUTPUT_TABLE_LAYOUT_H_
#define PLOVIX_OUTPUT_TABLE_LAYOUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "output/box_chars.h"
#include "output/language.h"
#include "text/decimal.h"

namespace plovix {

// The colour role of a stretch of a table line; the MECCA list maps each to
// one of its colour settings, the ASCII list ignores them.
enum class TableColour { kBorder, kText, kNumber, kTag, kDescription };

// One stretch of a table line's screen text in one colour.
struct TableRun {
  TableColour colour;
  size_t begin;  // offset into the line's screen text
  size_t end;
};

// One header or footer line of the area table as it shows on screen, cut
// into coloured runs (a row has a renderer of its own: table_row.h).
class TableLine {
 public:
  static constexpr size_t kMaxRuns = 8;

  // Empties the line, keeping its storage.
  void clear();

  // Appends `text` as a new run, or to the last run when the colour is the
  // same.
  void add(TableColour colour, std::string_view text);

  // The whole screen text, as the ASCII list writes it.
  const std::string& screen() const { return screen_; }
  size_t runCount() const { return runCount_; }
  // Run `index`, its end included.
  TableRun run(size_t index) const {
    TableRun found = runs_[index];
    if (index + 1 == runCount_) found.end = screen_.size();
    return found;
  }
  // The screen text of one run.
  std::string_view runText(size_t index) const {
    TableRun r = run(index);
    return std::string_view(screen_).substr(r.begin, r.end - r.begin);
  }

  // The storage a run is built in before add(): cleared, ready to fill.
  std::string* scratch();

 private:
  std::string screen_;
  std::string scratch_;
  TableRun runs_[kMaxRuns] = {};
  size_t runCount_ = 0;
};

// The geometry of the 79-column area table, shared by both lists.
namespace table {

constexpr int kHeaderLines = 5;
constexpr int kFooterLines = 3;
constexpr size_t kNumberWidth = 4;
// Inside the borders: the 77 columns between the two double verticals.
constexpr size_t kInnerWidth = 77;
// The columns the tag and the description share between them: the inside
// less the number's column and its blank, the two column marks, and a blank
// each side of either text.
constexpr size_t kTextColumns = kInnerWidth - (kNumberWidth + 1) - 2 - 2 * 2;

// The pieces of box drawing between a row's fields.
inline constexpr char kVerticalBytes[] = {box::kDoubleVertical, 0};
inline constexpr char kSeparatorBytes[] = {' ', box::kSingleVertical, ' ', 0};
inline constexpr char kSeparatorTailBytes[] = {box::kSingleVertical, ' ', 0};
inline constexpr char kRightBorderBytes[] = {' ', box::kDoubleVertical, 0};
constexpr std::string_view kVertical = kVerticalBytes;            // ║
constexpr std::string_view kSeparator = kSeparatorBytes;          // " │ "
constexpr std::string_view kSeparatorTail = kSeparatorTailBytes;  // "│ "
constexpr std::string_view kRightBorder = kRightBorderBytes;      // " ║"
// The classic tag column, as the tagwidth key's default spells it; the
// description gets the rest.
constexpr std::string_view kClassicTagWidthText = "12";
constexpr size_t kClassicTagWidth = decimalValue(kClassicTagWidthText);
// The widths tagwidth may give: never narrower than the classic column, and
// never so wide that the description keeps fewer than 26 columns.
constexpr size_t kMinTagWidth = kClassicTagWidth;
constexpr size_t kMaxTagWidth = 40;

}  // namespace table

// The widths of the table's text columns for a run: the tag's, and the
// description's beside it, so that the box stays 79 columns wide.
struct TableGeometry {
  size_t tagWidth = table::kClassicTagWidth;

  size_t descriptionWidth() const { return table::kTextColumns - tagWidth; }
};

namespace table {

// The words of the table that callers read, in one language.
struct TableTexts {
  std::string_view title;        // centred in the header's second line
  std::string_view number;       // heading of the number column, right-aligned
  std::string_view tag;          // heading of the tag column
  std::string_view description;  // heading of the description column
  std::string_view credit;       // right-aligned in the footer's second line
};

// The table's words in `language`; German is the classic program's.
const TableTexts& tableTexts(Language language);

// Fills `line` with header line `index` (0 to 4) in `language`, its columns
// as `geometry` says.
void headerLine(int index, TableLine* line, Language language, const TableGeometry& geometry);

// Fills `line` with footer line `index` (0 to 2) in `language`.
void footerLine(int index, TableLine* line, Language language, const TableGeometry& geometry);

}  // namespace table

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TABLE_LAYOUT_H_
