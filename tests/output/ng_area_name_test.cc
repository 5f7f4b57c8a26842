/*
 * Checks how tags become unique area names that still fit behind a division key. The helper sends
 * a whole list through one namer, because the suffix a tag gets depends on the names handed out
 * before it. A table test compares the resulting lists case by case, and a second test repeats a
 * single tag many times.
 */
#include "output/ng_area_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovix {
namespace {

// Names a run of tags in one namer, as a run names its areas.
std::vector<std::string> namesOf(const std::vector<std::string>& tags, NgNaming naming,
                                 const std::string& division = "tick") {
  NgSettings settings;
  settings.naming = naming;
  settings.division = division;
  // One namer serves the whole list: a fresh one for each tag would find no name taken and hand
  // out "X" twice.
  NgAreaNamer namer(&settings);
  std::vector<std::string> names;
  AreaDefinition area;
  area.number = 100;
  for (const std::string& tag : tags) {
    area.tag = tag;
    names.push_back(namer.nameOf(area));
    ++area.number;
  }
  return names;
}

TEST(NgAreaName, Names) {
  const std::string long58(58, 'L');  // "tick." + 58 = 63 bytes
  struct Case {
    const char* name;
    NgNaming naming;
    std::vector<std::string> tags;
    std::vector<std::string> expected;
    std::string division = "tick";
  };
  // The suffix takes its bytes from the cut name: 58 bytes behind "tick." become 56 and "_2".
  // "files123." uses 9 of the 63 bytes, which leaves 54. 57 "u" and a 2-byte character make 59
  // bytes, and a cut at 58 would split the character, so it goes back to 57.
  const Case cases[] = {
      {"numbers as the control file has them",
       NgNaming::kNumber,
       {"A", "A", "B"},
       {"100", "101", "102"}},
      {"tags as they are", NgNaming::kTag, {"OS2UTIL", "NODEDIFF"}, {"OS2UTIL", "NODEDIFF"}},
      {"unfit bytes become _",
       NgNaming::kTag,
       {"A.B", std::string("C D\tE\x01\x7F\"\\", 9)},
       {"A_B", "C_D_E____"}},
      {"high bytes and other punctuation kept", NgNaming::kTag, {"F\x81R-$|x"}, {"F\x81R-$|x"}},
      {"second of a name in any case gets _2",
       NgNaming::kTag,
       {"Games", "GAMES", "games"},
       {"Games", "GAMES_2", "games_3"}},
      {"a name made by replacing counts as given",
       NgNaming::kTag,
       {"A.B", "A_B", "a b"},
       {"A_B", "A_B_2", "a_b_3"}},
      {"a tag equal to a suffixed name",
       NgNaming::kTag,
       {"X", "X", "X_2", "X"},
       {"X", "X_2", "X_2_2", "X_3"}},
      {"cut so that KEY.NAME has 63 bytes", NgNaming::kTag, {long58 + "MORE"}, {long58}},
      {"cut further for the suffix",
       NgNaming::kTag,
       {long58, long58 + "x"},
       {long58, long58.substr(0, 56) + "_2"}},
      {"a longer key leaves less room",
       NgNaming::kTag,
       {long58},
       {long58.substr(0, 54)},
       "files123"},
      {"cut before a UTF-8 character it would split",
       NgNaming::kTag,
       {std::string(57, 'u') + "\xC3\xA9"},
       {std::string(57, 'u')}},
      {"an empty tag is named _", NgNaming::kTag, {"", ""}, {"_", "__2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(c.tags, c.naming, c.division), c.expected) << c.name;
  }
}

TEST(NgAreaName, ManyEqualTagsCostNoRescans) {
  // Each repeat starts where the last one stopped: 20000 repeats stay fast.
  std::vector<std::string> tags(20000, "SAME");
  std::vector<std::string> names = namesOf(tags, NgNaming::kTag);
  // The first area keeps the bare tag, so the name at index i ends in i + 1 and the last one, at
  // index 19999, in 20000.
  EXPECT_EQ(names[1], "SAME_2");
  EXPECT_EQ(names.back(), "SAME_20000");
}

}  // namespace
}  // namespace plovix
