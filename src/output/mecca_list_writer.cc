/*
 * Turns the colour settings into bracketed tokens once, then writes the table in three steps:
 * begin() for the headings, writeArea() for a row, end() for the footer. Headings and footer are
 * laid out into the shared line_, given room by tableLineRoom() and filled in by
 * finishTableLine(); rows go through table::writeRow() with the style prepared in the constructor.
 * The opening [save] and closing [load] pair up only if begin() and end() both run.
 */
#include "output/mecca_list_writer.h"

#include <algorithm>

#include "output/render.h"

namespace plovix {

namespace {

constexpr std::string_view kSave = "[save]";
constexpr std::string_view kLoad = "[load]";
constexpr std::string_view kClearToEnd = mecca::kClearToEnd;

}  // namespace

// The colour tokens are made once: every line of the list uses them.
MeccaListWriter::MeccaListWriter(OutputLine* out, const ColourSettings* colours, Language language,
                                 TableGeometry geometry)
    : out_(out), language_(language), geometry_(geometry) {
  // token() indexes by the value of TableColour, so this order must follow the enum; the assertion
  // below checks the count alone.
  const std::string* inside[] = {&colours->bordercol, &colours->textcol, &colours->nrcol,
                                 &colours->tagcol, &colours->desccol};
  static_assert(sizeof inside / sizeof inside[0] == kColourCount, "one token per colour");
  for (size_t i = 0; i < kColourCount; ++i) {
    tokens_[i].push_back('[');
    tokens_[i].append(*inside[i]);
    tokens_[i].push_back(']');
    longestToken_ = std::max(longestToken_, tokens_[i].size());
  }
  // Needs the finished tokens, so it stays after the loop.
  rowStyle_ =
      RowStyle::displayFile(RowTokens{token(TableColour::kBorder), token(TableColour::kNumber),
                                      token(TableColour::kTag), token(TableColour::kDescription)},
                            out->lineEnd());
}

const std::string& MeccaListWriter::token(TableColour colour) const {
  return tokens_[static_cast<size_t>(colour)];
}

// A bound, not the exact size: the line's own text, and each run at most
// the longest token before it.
size_t MeccaListWriter::tableLineRoom(const TableLine& line) const {
  // A run that keeps the current colour writes no token but is counted here. kLoad stands for the
  // longest suffix finishTableLine() is given.
  return token(TableColour::kBorder).size() + kClearToEnd.size() + line.runCount() * longestToken_ +
         line.screen().size() + kLoad.size() + out_->lineEnd().size();
}

void MeccaListWriter::finishTableLine(char* at, const TableLine& line, std::string_view suffix) {
  at = put(put(at, token(TableColour::kBorder)), kClearToEnd);
  // The border token is already out, so a first run in that colour adds none.
  TableColour current = TableColour::kBorder;
  for (size_t i = 0; i < line.runCount(); ++i) {
    TableRun run = line.run(i);
    if (run.colour != current) {
      at = put(at, token(run.colour));
      current = run.colour;
    }
    at = put(at, line.runText(i));
  }
  out_->finish(put(put(at, suffix), out_->lineEnd()));
}

void MeccaListWriter::begin() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_, geometry_);
    // tableLineRoom() leaves out [save], so its bytes are added here.
    char* at = out_->room(kSave.size() + tableLineRoom(line_));
    finishTableLine(i == 0 ? put(at, kSave) : at, line_, "");
  }
}

void MeccaListWriter::writeArea(const AreaDefinition& area) {
  table::writeRow(out_, area, rowStyle_, geometry_);
}

void MeccaListWriter::end() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_, geometry_);
    finishTableLine(out_->room(tableLineRoom(line_)), line_,
                    i == table::kFooterLines - 1 ? kLoad : "");
  }
}

}  // namespace plovix
