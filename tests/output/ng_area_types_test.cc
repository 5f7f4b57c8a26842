/*
 * Checks that the words of a type list come back in their fixed spelling and in the order given,
 * with unrecognised words put aside in a second list, and that such a list is written as one TOML
 * array line.
 */
#include "output/ng_area_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovix {
namespace {

TEST(NgAreaTypes, WordsAsTheRevivalSpellsThem) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
    std::vector<std::string> unknown;
  };
  // Blanks and tabs part the words, a comma does not: it stays on "Hidden," and makes that word
  // unknown.
  const Case cases[] = {
      {"in the rule's order", "FreeTime FreeSize", {"FreeTime", "FreeSize"}, {}},
      {"any case, blanks and tabs", " freetime\tNOINDEX  cd ", {"FreeTime", "NoIndex", "CD"}, {}},
      {"a word given twice written twice", "Free free", {"Free", "Free"}, {}},
      {"unknown words left out", "Fre FreeBytes Hidden,", {"FreeBytes"}, {"Fre", "Hidden,"}},
      {"every word of the list",
       "slow staged nonew cd hidden dateauto datemanual datelist "
       "freetime freesize freebytes free noindex",
       {"Slow", "Staged", "NoNew", "CD", "Hidden", "DateAuto", "DateManual", "DateList", "FreeTime",
        "FreeSize", "FreeBytes", "Free", "NoIndex"},
       {}},
      {"nothing", "  ", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> unknown;
    EXPECT_EQ(ngAreaTypes(c.text, &unknown), c.expected) << c.name;
    EXPECT_EQ(unknown, c.unknown) << c.name;
  }
  std::string line;
  appendNgTypesLine({"FreeTime", "FreeSize"}, &line);
  // The same string takes both lines, which shows that the call appends and that an empty list
  // still gets its line.
  appendNgTypesLine({}, &line);
  EXPECT_EQ(line, "types = [\"FreeTime\", \"FreeSize\"]\ntypes = []\n");
}

}  // namespace
}  // namespace plovix
