#include "output/table_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(TableLayout, EveryFrameLineIs79ColumnsInEitherLanguage) {
  TableLine line;
  for (Language language : {Language::kGerman, Language::kEnglish}) {
    for (int i = 0; i < table::kHeaderLines; ++i) {
      table::headerLine(i, &line, language);
      EXPECT_EQ(line.screen().size(), 79u) << "header line " << i;
    }
    for (int i = 0; i < table::kFooterLines; ++i) {
      table::footerLine(i, &line, language);
      EXPECT_EQ(line.screen().size(), 79u) << "footer line " << i;
    }
  }
}

struct ExpectedRun {
  TableColour colour;
  bool fromInput;
  std::string text;  // box glyphs written readably
};

struct RunCase {
  const char* name;
  void (*fill)(TableLine*);
  std::vector<ExpectedRun> runs;
};

const std::string kBlanks34(34, ' ');

AreaDefinition sampleArea() {
  AreaDefinition area;
  area.number = 1;
  area.tag = "TAG";
  area.description = "desc";
  return area;
}

// The colour roles decide where the MECCA list puts its tokens, and the runs
// taken from the configuration are the ones it escapes.
const RunCase kRunCases[] = {
    {"top rule",
     [](TableLine* l) { table::headerLine(0, l, Language::kGerman); },
     {{TableColour::kBorder, false,
       "╔═════════════════════════════════════════════════════════════════════════════╗"}}},
    {"title",
     [](TableLine* l) { table::headerLine(1, l, Language::kGerman); },
     {{TableColour::kBorder, false, "║" + kBlanks34},
      {TableColour::kText, false, "Fileareas"},
      {TableColour::kBorder, false, kBlanks34 + "║"}}},
    {"headings",
     [](TableLine* l) { table::headerLine(3, l, Language::kGerman); },
     {{TableColour::kBorder, false, "║ "},
      {TableColour::kText, false, "Nr."},
      {TableColour::kBorder, false, " │ "},
      {TableColour::kText, false, "Areatag"},
      {TableColour::kBorder, false, "      │ "},
      {TableColour::kText, false, "Beschreibung"},
      {TableColour::kBorder, false, std::string(43, ' ') + "║"}}},
    {"credit",
     [](TableLine* l) { table::footerLine(1, l, Language::kGerman); },
     {{TableColour::kBorder, false, "║" + std::string(41, ' ')},
      {TableColour::kText, false, "Erstellt mit Plovix 1.3 - Freeware!"},
      {TableColour::kBorder, false, " ║"}}},
    // English: the same columns, the separators where the rows have them.
    {"English title",
     [](TableLine* l) { table::headerLine(1, l, Language::kEnglish); },
     {{TableColour::kBorder, false, "║" + std::string(33, ' ')},
      {TableColour::kText, false, "File areas"},
      {TableColour::kBorder, false, kBlanks34 + "║"}}},
    {"English headings",
     [](TableLine* l) { table::headerLine(3, l, Language::kEnglish); },
     {{TableColour::kBorder, false, "║ "},
      {TableColour::kText, false, "No."},
      {TableColour::kBorder, false, " │ "},
      {TableColour::kText, false, "Area tag"},
      {TableColour::kBorder, false, "     │ "},
      {TableColour::kText, false, "Description"},
      {TableColour::kBorder, false, std::string(44, ' ') + "║"}}},
    {"English credit",
     [](TableLine* l) { table::footerLine(1, l, Language::kEnglish); },
     {{TableColour::kBorder, false, "║" + std::string(44, ' ')},
      {TableColour::kText, false, "Made with Plovix 1.3 - Freeware!"},
      {TableColour::kBorder, false, " ║"}}},
    {"row",
     [](TableLine* l) { table::rowLine(sampleArea(), l); },
     {{TableColour::kBorder, false, "║"},
      {TableColour::kNumber, false, "   1 "},
      {TableColour::kBorder, false, "│ "},
      {TableColour::kTag, true, "TAG         "},
      {TableColour::kBorder, false, " │ "},
      {TableColour::kDescription, true, "desc" + std::string(50, ' ')},
      {TableColour::kBorder, false, " ║"}}},
    // A tag past its field pushes the rest right; a description is cut at
    // its field; a number past its field takes the room it needs.
    {"row with long values",
     [](TableLine* l) {
       AreaDefinition area = sampleArea();
       area.number = 123456;
       area.tag = std::string(14, 'T');
       area.description = std::string(54, 'd') + "CUT";
       table::rowLine(area, l);
     },
     {{TableColour::kBorder, false, "║"},
      {TableColour::kNumber, false, "123456 "},
      {TableColour::kBorder, false, "│ "},
      {TableColour::kTag, true, std::string(14, 'T')},
      {TableColour::kBorder, false, " │ "},
      {TableColour::kDescription, true, std::string(54, 'd')},
      {TableColour::kBorder, false, " ║"}}},
};

TEST(TableLayout, ColouredRunsTileTheLine) {
  TableLine line;
  for (const RunCase& c : kRunCases) {
    c.fill(&line);
    ASSERT_EQ(line.runCount(), c.runs.size()) << c.name;
    size_t expectedBegin = 0;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(line.run(i).begin, expectedBegin) << c.name << " run " << i;
      EXPECT_EQ(line.run(i).colour, c.runs[i].colour) << c.name << " run " << i;
      EXPECT_EQ(line.run(i).fromInput, c.runs[i].fromInput) << c.name << " run " << i;
      EXPECT_EQ(line.runText(i), boxText(c.runs[i].text)) << c.name << " run " << i;
      expectedBegin = line.run(i).end;
    }
    EXPECT_EQ(expectedBegin, line.screen().size()) << c.name;
  }
}

TEST(TableLayout, ReusedLineKeepsNothingFromBefore) {
  TableLine line;
  AreaDefinition area = sampleArea();
  area.tag = std::string(40, 'L');
  area.description = std::string(97, 'D');
  table::rowLine(area, &line);
  table::headerLine(1, &line, Language::kGerman);
  EXPECT_EQ(line.screen(), boxText("║" + kBlanks34 + "Fileareas" + kBlanks34 + "║"));
  EXPECT_EQ(line.runCount(), 3u);
}

TEST(TableLayout, AddJoinsOnlyRunsOfTheSameColourAndOrigin) {
  TableLine line;
  line.add(TableColour::kBorder, "a");
  line.add(TableColour::kBorder, "b");
  line.add(TableColour::kBorder, "c", true);
  line.add(TableColour::kTag, "d", true);
  ASSERT_EQ(line.runCount(), 3u);
  EXPECT_EQ(line.runText(0), "ab");
  EXPECT_EQ(line.runText(1), "c");
  EXPECT_EQ(line.runText(2), "d");
  EXPECT_EQ(line.screen(), "abcd");
}

}  // namespace
}  // namespace plovix
