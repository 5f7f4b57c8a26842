#ifndef PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_
#define PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_

#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/colour_settings.h"
#include "output/table_layout.h"
#include "text/output_line.h"

namespace plovix {

// Puts `text` from the configuration at `at` so that the display file shows
// it and never reads it as a token or a code: "[" doubled, every "|"
// followed by `fieldToken` (the colour token the text is shown in), bytes
// below 0x20 as blanks. Takes at most 1 + fieldToken.size() bytes per byte
// of `text`; returns the end.
char* putMeccaText(char* at, std::string_view text, std::string_view fieldToken);

// Writes the area table as a MECCA display file: the ASCII list's lines with
// colour tokens, a privilege guard on every row, [save] first, [load] last.
class MeccaListWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer, with the colour texts
  // `colours` has now and the headings and footer in `language`.
  MeccaListWriter(OutputLine* out, const ColourSettings* colours, Language language);

  // Writes the five header lines, the first opened by [save].
  void writeHeader();
  // Writes the row of `area`, guarded by its access level.
  void writeRow(const AreaDefinition& area);
  // The same with `row`, the row of `area` as table::rowLine renders it.
  void writeRow(const AreaDefinition& area, const TableLine& row);
  // Writes the three footer lines, the last closed by [load].
  void writeFooter();

  // As an output of the conversion: header, rows, footer.
  void begin() override { writeHeader(); }
  void writeArea(const AreaDefinition& area, const TableLine& row) override { writeRow(area, row); }
  void end() override { writeFooter(); }

 private:
  // Room enough for `line` with its tokens, a suffix and the line end.
  size_t tableLineRoom(const TableLine& line) const;
  // Puts `line` with its tokens at `at` (in room asked for with
  // tableLineRoom), then `suffix` and the line end, and hands the line on.
  void finishTableLine(char* at, const TableLine& line, std::string_view suffix);
  // The token of `colour`: its colour text in brackets.
  const std::string& token(TableColour colour) const;

  static constexpr size_t kColourCount = 5;

  OutputLine* out_;
  Language language_;
  std::string tokens_[kColourCount];  // in the order of TableColour
  size_t inputByteRoom_ = 2;          // the most room one byte of input text takes
  size_t longestToken_ = 0;           // the longest colour token
  TableLine line_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_
