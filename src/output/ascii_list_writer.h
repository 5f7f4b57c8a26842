#ifndef PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_
#define PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/language.h"
#include "output/table_layout.h"
#include "output/table_row.h"
#include "text/output_line.h"

namespace plovix {

// Writes the area table as plain code page 437 text.
class AsciiListWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer, the headings and footer
  // in `language`, the columns as `geometry` says.
  AsciiListWriter(OutputLine* out, Language language, TableGeometry geometry = {})
      : out_(out),
        language_(language),
        geometry_(geometry),
        rowStyle_(RowStyle::plain(out->lineEnd())) {}

  // The five header lines.
  void begin() override;
  // The row of `area`.
  void writeArea(const AreaDefinition& area) override;
  // The three footer lines.
  void end() override;

 private:
  OutputLine* out_;
  Language language_;
  TableGeometry geometry_;
  RowStyle rowStyle_;  // made once for the run
  TableLine line_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_
