// The rule of the areas a run may drop, at its edges: a few always, more
// only within maxdrop per cent, exact for counts of any size.
#include "run/area_drop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace plovix {
namespace {

// An odd number, so kMost / 2 rounds down to 2^63 - 1. Keeping that many drops 2^63, more than
// half; keeping one more drops 2^63 - 1, which is within half.
constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();

// maxDrop is a share of oldAreas in per cent, and refused is the verdict expected. The counts are
// unsigned, so the cases with more new areas than old ones also check that the difference does not
// wrap into a huge drop.
struct DropCase {
  const char* name;
  uint64_t oldAreas;
  uint64_t newAreas;
  int64_t maxDrop;
  bool refused;
};

// Refused means more than 5 dropped and dropped * 100 > oldAreas * maxDrop, in exact numbers: 6 of
// 30 at 20 gives 600 against 600 and passes, 6 of 29 gives 600 against 580 and is refused.
const DropCase kCases[] = {
    {"5 dropped, all of them", 5, 0, 50, false},
    {"6 dropped, all of them", 6, 0, 50, true},
    {"5 dropped of 29", 29, 24, 50, false},
    {"6 dropped of 29, a fifth", 29, 23, 50, false},
    {"6 dropped of 29 with maxdrop 20", 29, 23, 20, true},
    {"6 dropped of 30 with maxdrop 20: exactly the share", 30, 24, 20, false},
    {"7 dropped of 30 with maxdrop 20", 30, 23, 20, true},
    {"half of 100 dropped", 100, 50, 50, false},
    {"one more than half of 100", 100, 49, 50, true},
    {"14 of 29, under half", 29, 15, 50, false},
    {"15 of 29, over half", 29, 14, 50, true},
    {"no old areas", 0, 0, 50, false},
    {"no old areas, new ones", 0, 40, 0, false},
    {"more areas than before", 29, 100, 0, false},
    {"as many as before", 29, 29, 0, false},
    {"maxdrop 0, 5 dropped", 1000, 995, 0, false},
    {"maxdrop 0, 6 dropped", 1000, 994, 0, true},
    {"maxdrop 99, all dropped", 1000, 0, 99, true},
    {"maxdrop 99, 99 per cent", 1000, 10, 99, false},
    {"maxdrop 100, all dropped", 1000, 0, 100, false},
    {"maxdrop 100, the most areas dropped", kMost, 0, 100, false},
    // Where the products of the rule would overflow 64 bits.
    {"the most areas, all dropped", kMost, 0, 99, true},
    {"the most areas, one more than half dropped", kMost, kMost / 2, 50, true},
    {"the most areas, half dropped", kMost, kMost / 2 + 1, 50, false},
    {"the most areas, 6 dropped, maxdrop 0", kMost, kMost - 6, 0, true},
    {"the most areas, 5 dropped, maxdrop 0", kMost, kMost - 5, 0, false},
};

TEST(AreaDrop, TheRuleAtItsEdges) {
  for (const DropCase& c : kCases) {
    EXPECT_EQ(dropBeyondLimit(c.oldAreas, c.newAreas, c.maxDrop), c.refused) << c.name;
    AreaDrop drop{true, c.oldAreas, c.newAreas, c.maxDrop};
    EXPECT_EQ(drop.beyondLimit(), c.refused) << c.name;
    // The counts stay as they were, so this shows that measured alone switches the rule off.
    drop.measured = false;
    EXPECT_FALSE(drop.beyondLimit()) << c.name << ": nothing to compare with";
  }
}

TEST(AreaDrop, TheMessageNamesBothCountsAndTheWayThrough) {
  struct Case {
    AreaDrop drop;
    const char* reason;
  };
  // The text gives the new count first, though AreaDrop holds the old one first, and a count of 1
  // takes the singular "area".
  const Case cases[] = {
      {{true, 29, 0, 50},
       "0 areas where the outputs hold 29; nothing replaced (maxdrop 50; --allow-drop for this "
       "run)"},
      {{true, 1000, 1, 0},
       "1 area where the outputs hold 1000; nothing replaced (maxdrop 0; --allow-drop for this "
       "run)"},
  };
  for (const Case& c : cases) EXPECT_EQ(dropRefusedReason(c.drop), c.reason);
}

}  // namespace
}  // namespace plovix
