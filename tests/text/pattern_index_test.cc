#include "text/pattern_index.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/generator.h"
#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {
namespace {

struct Pattern {
  std::string fixed;
  bool prefix;
  uint32_t rank;
};

// The plain reading: every pattern against the text.
uint32_t plainLowestRank(const std::vector<Pattern>& patterns, const std::string& text) {
  uint32_t lowest = PatternIndex::kNone;
  for (const Pattern& p : patterns) {
    bool matches = p.prefix ? text.size() >= p.fixed.size() &&
                                  equalsFolded(text.substr(0, p.fixed.size()), p.fixed)
                            : equalsFolded(text, p.fixed);
    if (matches && p.rank < lowest) lowest = p.rank;
  }
  return lowest;
}

// Patterns added one by one, past every growth of the table, with ranks in
// any order (a group named again adds patterns of an earlier rank): after
// each add every text gets the lowest rank of the patterns it matches, and
// a pattern given again in another case joins its set.
TEST(PatternIndex, LowestRankAsPatternsComeInAnyOrder) {
  const char kBytes[] = {'a', 'B', 'b', 'c'};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Generator gen(seed);
    auto text = [&](size_t longest) {
      std::string t;
      for (size_t n = gen.next() % (longest + 1); n > 0; --n) t.push_back(kBytes[gen.next() % 4]);
      return t;
    };
    PatternIndex index;
    std::vector<Pattern> patterns;
    std::map<std::pair<std::string, bool>, uint32_t> sets;  // by folded pattern and kind
    for (int added = 0; added < 300; ++added) {
      Pattern p{text(5), gen.next() % 2 == 0, gen.next() % 100};
      uint32_t set = index.add(p.fixed, p.prefix, p.rank);
      patterns.push_back(p);
      auto [known, isNew] = sets.emplace(std::make_pair(foldedText(p.fixed), p.prefix), set);
      ASSERT_EQ(set, known->second) << "seed " << seed << ", pattern " << p.fixed;
      ASSERT_EQ(set, isNew ? sets.size() - 1 : known->second) << "seed " << seed;
      ASSERT_LE(index.rankOf(set), p.rank) << "seed " << seed;
      if (added % 25 != 0) continue;
      for (int i = 0; i < 40; ++i) {
        std::string t = text(6);
        std::string folded;
        foldLetters(t, &folded);
        ASSERT_EQ(index.lowestRank(folded), plainLowestRank(patterns, t))
            << "seed " << seed << ", " << added << " added, text " << t;
      }
    }
    EXPECT_EQ(index.setCount(), sets.size()) << "seed " << seed;
  }
}

}  // namespace
}  // namespace plovix
