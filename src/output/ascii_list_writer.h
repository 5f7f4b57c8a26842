#ifndef PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_
#define PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_

#include "area/area_definition.h"
#include "output/area_sink.h"
#include "output/table_layout.h"
#include "text/output_line.h"

namespace plovix {

// Writes the area table as plain code page 437 text.
class AsciiListWriter : public AreaSink {
 public:
  // Writes to `out`, which must outlive the writer, the headings and footer
  // in `language`.
  explicit AsciiListWriter(OutputLine* out, Language language) : out_(out), language_(language) {}

  // Writes the five header lines.
  void writeHeader();
  // Writes the row of `area`.
  void writeRow(const AreaDefinition& area);
  // Writes `row`, an area's row as table::rowLine renders it.
  void writeRow(const TableLine& row);
  // Writes the three footer lines.
  void writeFooter();

  // As an output of the conversion: header, rows, footer.
  void begin() override { writeHeader(); }
  void writeArea(const AreaDefinition&, const TableLine& row) override { writeRow(row); }
  void end() override { writeFooter(); }

 private:
  OutputLine* out_;
  Language language_;
  TableLine line_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_ASCII_LIST_WRITER_H_
