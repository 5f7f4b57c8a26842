#include "output/ascii_list_writer.h"

#include "output/table_row.h"

namespace plovix {

namespace {

// The plain list draws its rows without colour tokens.
constexpr RowStyle kPlain = {};

}  // namespace

void AsciiListWriter::begin() {
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line_, language_, geometry_);
    out_->writeLine(line_.screen());
  }
}

void AsciiListWriter::writeArea(const AreaDefinition& area) {
  table::writeRow(out_, area, kPlain, geometry_);
}

void AsciiListWriter::end() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_, geometry_);
    out_->writeLine(line_.screen());
  }
}

}  // namespace plovix
