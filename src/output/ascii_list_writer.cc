#include "output/ascii_list_writer.h"

#include "output/render.h"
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

// The row is rendered straight into the output's room, asked for once.
void AsciiListWriter::writeArea(const AreaDefinition& area) {
  std::string_view end = out_->lineEnd();
  char* at = out_->room(table::rowRoom(area, kPlain, geometry_) + end.size());
  out_->finish(put(table::putRow(at, area, kPlain, geometry_), end));
}

void AsciiListWriter::end() {
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line_, language_, geometry_);
    out_->writeLine(line_.screen());
  }
}

}  // namespace plovix
