#ifndef PLOVIX_OUTPUT_TABLE_LAYOUT_H_
#define PLOVIX_OUTPUT_TABLE_LAYOUT_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "output/box_chars.h"
#include "output/language.h"

namespace plovix {

// The colour role of a stretch of a table line; the MECCA list maps each to
// one of its colour settings, the ASCII list ignores them.
enum class TableColour { kBorder, kText, kNumber, kTag, kDescription };

// One stretch of a table line's screen text in one colour.
struct TableRun {
  TableColour colour;
  bool fromInput;  // text taken from the configuration, not drawn by us
  size_t begin;    // offset into the line's screen text
  size_t end;
};

// One line of the area table as it shows on screen, cut into coloured runs.
class TableLine {
 public:
  static constexpr size_t kMaxRuns = 8;

  // Empties the line, keeping its storage.
  void clear();

  // Appends `text` as a new run, or to the last run when colour and origin
  // are the same.
  void add(TableColour colour, std::string_view text, bool fromInput = false) {
    appendPiece(extend(colour, fromInput), text);
  }

  // The screen text, for the caller to append the text of a run in place:
  // a new run, or the last run when colour and origin are the same. A run
  // ends where the next one begins.
  std::string* extend(TableColour colour, bool fromInput = false);

  // Empties the line and gives room for at least `size` bytes of screen
  // text, for a caller that renders the line in place, marks each run's
  // start and ends the line with end().
  char* reset(size_t size);

  // Starts a run at `at`, inside reset()'s room: the run before ends there.
  void mark(const char* at, TableColour colour, bool fromInput = false) {
    size_t begin = static_cast<size_t>(at - screen_.data());
    if (runCount_ > 0) runs_[runCount_ - 1].end = begin;
    // Only a bug could mark more runs than a line has room for; their text
    // then joins the last run.
    if (runCount_ < kMaxRuns) runs_[runCount_++] = TableRun{colour, fromInput, begin, 0};
  }

  // The line rendered since reset() ends at `at`.
  void end(const char* at) { screen_.resize(static_cast<size_t>(at - screen_.data())); }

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
constexpr size_t kTagWidth = 12;
constexpr size_t kDescriptionWidth = 54;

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

// Fills `line` with header line `index` (0 to 4) in `language`.
void headerLine(int index, TableLine* line, Language language);

// Fills `line` with footer line `index` (0 to 2) in `language`.
void footerLine(int index, TableLine* line, Language language);

// Fills `line` with the row of `area`: number, tag, first 54 description bytes.
void rowLine(const AreaDefinition& area, TableLine* line);

}  // namespace table

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_TABLE_LAYOUT_H_
