/*
 * Rows go straight to the output through the shared table code, while headings and footer are
 * built one at a time in `line_`, each written before the next is made.
 */
#include "output/ascii_list_writer.h"

#include "output/table_row.h"

namespace plovix {

void AsciiListWriter::begin() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_, geometry_);
    out_->writeLine(line_.screen());
  }
}

void AsciiListWriter::writeArea(const AreaDefinition& area) {
  table::writeRow(out_, area, rowStyle_, geometry_);
}

void AsciiListWriter::end() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_, geometry_);
    out_->writeLine(line_.screen());
  }
}

}  // namespace plovix
