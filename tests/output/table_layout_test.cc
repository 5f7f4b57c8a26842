/*
 * Checks the frame lines around the area table, in German and English, down to the byte and the
 * colour run. The tests have table::headerLine or table::footerLine fill a TableLine, or build one
 * with add(), and read it back as the whole screen() text or as the runs that cover it. Expected
 * frame text is written with readable box glyphs and goes through boxText() before it is compared.
 */
#include "output/table_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(TableLayout, EveryFrameLineIs79ColumnsInEitherLanguage) {
  TableLine line;
  // One TableLine serves every call, so a filler that appended to the old content would fail at
  // the second header line. size() counts bytes, which equals columns only while a box glyph takes
  // one byte on the screen line.
  for (Language language : {Language::kGerman, Language::kEnglish}) {
    for (int i = 0; i < table::kHeaderLines; ++i) {
      table::headerLine(i, &line, language, TableGeometry{});
      EXPECT_EQ(line.screen().size(), 79u) << "header line " << i;
    }
    for (int i = 0; i < table::kFooterLines; ++i) {
      table::footerLine(i, &line, language, TableGeometry{});
      EXPECT_EQ(line.screen().size(), 79u) << "footer line " << i;
    }
  }
}

struct ExpectedRun {
  TableColour colour;
  std::string text;  // box glyphs written readably
};

// fill is a plain function pointer, so the lambdas in the table must stay without captures.
struct RunCase {
  const char* name;
  void (*fill)(TableLine*);
  std::vector<ExpectedRun> runs;
};

// Has to stay above kRunCases, which is built from it: globals of one file are initialised from
// top to bottom. The German title line adds up to 1 + 34 + 9 + 34 + 1 = 79.
const std::string kBlanks34(34, ' ');

// The colour roles decide where the MECCA list puts its tokens.
const RunCase kRunCases[] = {
    {"top rule",
     [](TableLine* l) { table::headerLine(0, l, Language::kGerman, TableGeometry{}); },
     {{TableColour::kBorder,
       "╔═════════════════════════════════════════════════════════════════════════════╗"}}},
    {"title",
     [](TableLine* l) { table::headerLine(1, l, Language::kGerman, TableGeometry{}); },
     {{TableColour::kBorder, "║" + kBlanks34},
      {TableColour::kText, "Fileareas"},
      {TableColour::kBorder, kBlanks34 + "║"}}},
    {"headings",
     [](TableLine* l) { table::headerLine(3, l, Language::kGerman, TableGeometry{}); },
     {{TableColour::kBorder, "║ "},
      {TableColour::kText, "Nr."},
      {TableColour::kBorder, " │ "},
      {TableColour::kText, "Areatag"},
      {TableColour::kBorder, "      │ "},
      {TableColour::kText, "Beschreibung"},
      {TableColour::kBorder, std::string(43, ' ') + "║"}}},
    {"credit",
     [](TableLine* l) { table::footerLine(1, l, Language::kGerman, TableGeometry{}); },
     {{TableColour::kBorder, "║" + std::string(41, ' ')},
      {TableColour::kText, "Erstellt mit Plovix 1.3 - Freeware!"},
      {TableColour::kBorder, " ║"}}},
    // English: the same columns, the separators where the rows have them.
    {"English title",
     [](TableLine* l) { table::headerLine(1, l, Language::kEnglish, TableGeometry{}); },
     {{TableColour::kBorder, "║" + std::string(33, ' ')},
      {TableColour::kText, "File areas"},
      {TableColour::kBorder, kBlanks34 + "║"}}},
    {"English headings",
     [](TableLine* l) { table::headerLine(3, l, Language::kEnglish, TableGeometry{}); },
     {{TableColour::kBorder, "║ "},
      {TableColour::kText, "No."},
      {TableColour::kBorder, " │ "},
      {TableColour::kText, "Area tag"},
      {TableColour::kBorder, "     │ "},
      {TableColour::kText, "Description"},
      {TableColour::kBorder, std::string(44, ' ') + "║"}}},
    {"English credit",
     [](TableLine* l) { table::footerLine(1, l, Language::kEnglish, TableGeometry{}); },
     {{TableColour::kBorder, "║" + std::string(44, ' ')},
      {TableColour::kText, "Made with Plovix 1.3 - Freeware!"},
      {TableColour::kBorder, " ║"}}},
};

TEST(TableLayout, ColouredRunsTileTheLine) {
  TableLine line;
  for (const RunCase& c : kRunCases) {
    c.fill(&line);
    // Ends the test on a wrong count, since the loop below indexes the line's runs by the expected
    // ones.
    ASSERT_EQ(line.runCount(), c.runs.size()) << c.name;
    size_t expectedBegin = 0;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(line.run(i).begin, expectedBegin) << c.name << " run " << i;
      EXPECT_EQ(line.run(i).colour, c.runs[i].colour) << c.name << " run " << i;
      EXPECT_EQ(line.runText(i), boxText(c.runs[i].text)) << c.name << " run " << i;
      // Moves on by the line's own end, so a gap or an overlap shows at the next run: the German
      // title has 0 to 35, 35 to 44 and 44 to 79.
      expectedBegin = line.run(i).end;
    }
    EXPECT_EQ(expectedBegin, line.screen().size()) << c.name;
  }
}

TEST(TableLayout, ReusedLineKeepsNothingFromBefore) {
  TableLine line;
  // Leaves seven runs where the title needs three, so leftovers would show in the text or in the
  // count.
  table::headerLine(3, &line, Language::kGerman, TableGeometry{});
  table::headerLine(1, &line, Language::kGerman, TableGeometry{});
  EXPECT_EQ(line.screen(), boxText("║" + kBlanks34 + "Fileareas" + kBlanks34 + "║"));
  EXPECT_EQ(line.runCount(), 3u);
}

TEST(TableLayout, AddJoinsOnlyRunsOfTheSameColour) {
  TableLine line;
  line.add(TableColour::kBorder, "a");
  line.add(TableColour::kBorder, "b");
  line.add(TableColour::kTag, "c");
  // The same colour as run 0, but the tag run lies between, so this opens a third run: only
  // neighbours are joined.
  line.add(TableColour::kBorder, "d");
  ASSERT_EQ(line.runCount(), 3u);
  EXPECT_EQ(line.runText(0), "ab");
  EXPECT_EQ(line.runText(1), "c");
  EXPECT_EQ(line.runText(2), "d");
  EXPECT_EQ(line.screen(), "abcd");
}

}  // namespace
}  // namespace plovix
