#ifndef PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_
#define PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_

#include <string>
#include <string_view>

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/colour_settings.h"
#include "output/language.h"
#include "output/table_layout.h"
#include "output/table_row.h"
#include "text/output_line.h"

namespace plovix {

// Writes the area table as a MECCA display file: the ASCII list's lines with
// colour tokens, a privilege guard on every row, [save] first, [load] last.
class MeccaListWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer, with the colour texts
  // `colours` has now, the headings and footer in `language` and the
  // columns as `geometry` says.
  MeccaListWriter(OutputLine* out, const ColourSettings* colours, Language language,
                  TableGeometry geometry = {});

  // The five header lines, the first opened by [save].
  void begin() override;
  // The row of `area`, guarded by its access level.
  void writeArea(const AreaDefinition& area) override;
  // The three footer lines, the last closed by [load].
  void end() override;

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
  TableGeometry geometry_;
  std::string tokens_[kColourCount];  // in the order of TableColour
  size_t longestToken_ = 0;           // the longest colour token
  RowStyle rowStyle_;                 // the rows' tokens, made once for the run
  TableLine line_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_MECCA_LIST_WRITER_H_
