/*
 * Runs the plain box-drawn area list into a capturing sink and compares it with rows drawn in the
 * source. makeArea builds the input, the writer sends its lines through an OutputLine into a
 * CaptureSink, and boxText turns the readable drawings into the form the sink holds. Whole-list
 * tests call begin, then write any rows, then call end, and compare all bytes including line ends;
 * rowOf writes one row on its own for the table of field cases. A row has 4 columns for the
 * number, 12 for the tag and 54 for the description, between fixed blanks and borders.
 */
#include "output/ascii_list_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

AreaDefinition makeArea(int64_t number, std::string tag, std::string description) {
  AreaDefinition area;
  area.number = number;
  area.tag = std::move(tag);
  area.description = std::move(description);
  // Neither appears in the list; they are set to show that.
  area.accessLevel = "Sysop";
  area.downloadPath = "c:\\files";
  return area;
}

// The five header lines and the three footer lines, glyphs written readably.
const char* const kHeader[] = {
    "╔═════════════════════════════════════════════════════════════════════════════╗",
    "║                                  Fileareas                                  ║",
    "╠═════╤══════════════╤════════════════════════════════════════════════════════╣",
    "║ Nr. │ Areatag      │ Beschreibung                                           ║",
    "╟─────┼──────────────┼────────────────────────────────────────────────────────╢",
};
const char* const kFooter[] = {
    "╠═════╧══════════════╧════════════════════════════════════════════════════════╣",
    "║                                         Erstellt mit Plovix 1.3 - Freeware! ║",
    "╚═════════════════════════════════════════════════════════════════════════════╝",
};

// Takes drawn rows as a braced list. The kHeader and kFooter arrays do not convert to an
// initializer_list, so the tests loop over those themselves.
std::vector<std::string> boxLines(std::initializer_list<const char*> lines) {
  std::vector<std::string> result;
  for (const char* line : lines) result.push_back(boxText(line));
  return result;
}

// Writes the row without begin or end, so a row must not depend on the header having been written.
// The result carries no line end, which lets a case compare it with the bare drawing.
std::string rowOf(const AreaDefinition& area) {
  CaptureSink sink;
  OutputLine out(&sink);
  AsciiListWriter(&out, Language::kGerman).writeArea(area);
  // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not compile
  // in a function that returns a string. Execution therefore goes on after a failure, and the
  // return below has to cope with an empty capture.
  EXPECT_EQ(sink.writes().size(), 1u);
  std::vector<std::string> lines = sink.lines();
  return lines.empty() ? std::string() : lines[0];
}

TEST(AsciiListWriter, ListWithoutAreasIsHeaderThenFooter) {
  CaptureSink sink;
  OutputLine out(&sink);
  AsciiListWriter writer(&out, Language::kGerman);
  writer.begin();
  writer.end();

  std::vector<std::string> expected;
  for (const char* line : kHeader) expected.push_back(boxText(line));
  for (const char* line : kFooter) expected.push_back(boxText(line));
  EXPECT_EQ(sink.bytes(), withLineEnds(expected));
  // Five header lines and three footer lines, each handed to the sink in one write. The byte
  // comparison above would not notice a line sent in pieces.
  EXPECT_EQ(sink.writes().size(), 8u);
}

TEST(AsciiListWriter, DocumentedRowsBetweenHeaderAndFooter) {
  CaptureSink sink;
  OutputLine out(&sink);
  AsciiListWriter writer(&out, Language::kGerman);
  writer.begin();
  writer.writeArea(makeArea(100, "OS2UTIL", "OS/2 utilities and tools"));
  // The description is longer than its field and is cut by position, not at a word: the 54
  // characters kept end in "from al".
  writer.writeArea(makeArea(
      101, "GAMES", "Games for DOS and OS/2, shareware and freeware from all over the world"));
  writer.end();

  std::vector<std::string> expected;
  for (const char* line : kHeader) expected.push_back(boxText(line));
  for (const std::string& line : boxLines({
           "║ 100 │ OS2UTIL      │ OS/2 utilities and tools                               ║",
           "║ 101 │ GAMES        │ Games for DOS and OS/2, shareware and freeware from al ║",
       })) {
    expected.push_back(line);
  }
  for (const char* line : kFooter) expected.push_back(boxText(line));
  EXPECT_EQ(sink.bytes(), withLineEnds(expected));
}

// number is 32 bits wide here and widens to the int64_t that makeArea takes.
struct RowCase {
  const char* name;
  int32_t number;
  std::string tag;
  std::string description;
  const char* expected;  // glyphs as in kHeader
};

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The fields differ when a value is too long: number and tag are written whole and push the rest
// of the row right, while the description is cut. Number 1234 uses up all 4 columns, so no blank
// is left after the border; 12345 makes the row one column wider. Control bytes count as one
// column each, so the 4-byte tag with 0x1B gets 8 blanks of padding. The literals are split after
// \x0F because a following "c" would be read as another hex digit of the escape.
const RowCase kRowCases[] = {
    {"tag of exactly 12 fills its field", 1, "ABCDEFGHIJKL", "twelve",
     "║   1 │ ABCDEFGHIJKL │ twelve                                                 ║"},
    {"longer tag is whole and pushes the row right", 1, "ABCDEFGHIJKLMN", "fourteen",
     "║   1 │ ABCDEFGHIJKLMN │ fourteen                                               ║"},
    {"description of exactly 54 fills its field", 2, "T", std::string(54, 'x'),
     "║   2 │ T            │ xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx ║"},
    {"97-char description is cut to 54", 2, "T", std::string(54, 'y') + std::string(43, 'z'),
     "║   2 │ T            │ yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy ║"},
    {"empty description is 54 blanks", 3, "T", "",
     "║   3 │ T            │                                                        ║"},
    {"trailing blanks count as description", 4, "T", "abc   ",
     "║   4 │ T            │ abc                                                    ║"},
    {"four digits touch the border", 1234, "T", "d",
     "║1234 │ T            │ d                                                      ║"},
    {"minus and three digits touch the border", -123, "T", "d",
     "║-123 │ T            │ d                                                      ║"},
    {"five digits are whole", 12345, "T", "d",
     "║12345 │ T            │ d                                                      ║"},
    {"negative one digit gets two blanks", -7, "T", "d",
     "║  -7 │ T            │ d                                                      ║"},
    {"zero", 0, "T", "d",
     "║   0 │ T            │ d                                                      ║"},
    {"smallest number is whole", kMin, "T", "d",
     "║-2147483648 │ T            │ d                                                      ║"},
    {"brackets and control bytes are written unchanged", 5, "[X]\x1B",
     "a\tb\x0F"
     "c[d]\x01",
     "║   5 │ [X]\x1B         │ a\tb\x0F"
     "c[d]\x01                                              ║"},
};

TEST(AsciiListWriter, RowFields) {
  for (const RowCase& c : kRowCases) {
    EXPECT_EQ(rowOf(makeArea(c.number, c.tag, c.description)), boxText(c.expected)) << c.name;
  }
}

// One writer writes all three rows, so this catches padding or text carried over from the row
// before, which rowOf with its fresh writer cannot show.
TEST(AsciiListWriter, LaterRowsAlignLikeTheFirst) {
  CaptureSink sink;
  OutputLine out(&sink);
  AsciiListWriter writer(&out, Language::kGerman);
  writer.writeArea(makeArea(9, "A", "one"));
  writer.writeArea(makeArea(10, "BB", "two"));
  writer.writeArea(makeArea(-1, "CCC", "three"));

  EXPECT_EQ(sink.bytes(),
            withLineEnds(boxLines({
                "║   9 │ A            │ one                                                    ║",
                "║  10 │ BB           │ two                                                    ║",
                "║  -1 │ CCC          │ three                                                  ║",
            })));
}

}  // namespace
}  // namespace plovix
