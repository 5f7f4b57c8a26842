/*
 * Renders the table's header, rows and footer one line at a time into the shared line_ and passes
 * each to the output; rows that arrive already rendered go straight through.
 */
#include "output/ascii_list_writer.h"

namespace plovix {

void AsciiListWriter::writeHeader() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_);
    out_->writeLine(line_.screen());
  }
}

void AsciiListWriter::writeRow(const AreaDefinition& area) {
  table::rowLine(area, &line_);
  writeRow(line_);
}

void AsciiListWriter::writeRow(const TableLine& row) { out_->writeLine(row.screen()); }

void AsciiListWriter::writeFooter() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_);
    out_->writeLine(line_.screen());
  }
}

}  // namespace plovix
