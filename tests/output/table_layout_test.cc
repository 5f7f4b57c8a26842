#include "output/table_layout.h"

#include <gtest/gtest.h>

namespace plovix {
namespace {

TEST(TableLayout, EveryFrameLineIs79Columns) {
  TableLine line;
  for (int i = 0; i < table::kHeaderLines; ++i) {
    table::headerLine(i, &line);
    EXPECT_EQ(line.screen().size(), 79u) << "header line " << i;
  }
  for (int i = 0; i < table::kFooterLines; ++i) {
    table::footerLine(i, &line);
    EXPECT_EQ(line.screen().size(), 79u) << "footer line " << i;
  }
}

}  // namespace
}  // namespace plovix
