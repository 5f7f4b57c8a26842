/*
 * Checks the tag index against a plain walk over the same rules: both must return the same
 * TagRule, the first in file order whose pattern matches. A table gives cases with the expected
 * rule, and two tests with generated lists compare index and walk over short and long texts. The
 * index is asked with the tag already put through foldLetters, while the walk gets the tag as it
 * stands. Results are pointers into the rules vector, so that vector has to outlive the index and
 * the comparison.
 */
#include "settings/tag_rule_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/generator.h"
#include "text/text_match.h"

namespace plovix {
namespace {

// The plain reading the index must agree with: every rule in file order.
const TagRule* firstInFileOrder(const std::vector<TagRule>& rules, const std::string& tag) {
  for (const TagRule& rule : rules) {
    if (patternMatches(rule.pattern, tag)) return &rule;
  }
  return nullptr;
}

// Numbers the rules from 1 by position and leaves their values empty; the tests compare which rule
// is found, not what it holds.
std::vector<TagRule> rulesOf(const std::vector<std::string>& patterns) {
  std::vector<TagRule> rules;
  for (size_t i = 0; i < patterns.size(); ++i)
    rules.push_back(TagRule{patterns[i], "", i + 1, i + 1, i + 1});
  return rules;
}

struct IndexCase {
  const char* name;
  std::vector<std::string> patterns;
  std::string tag;
  int rule;  // 0-based rule the tag gets, -1 none
};

// For GAMES the rules X, * and * give rule 1, the first star; since pointers are compared, the
// second star would fail although its pattern is equal. The bytes [ and { differ by 0x20, just as
// A and a do, so folding that bit without a range check would make them equal.
const IndexCase kIndexCases[] = {
    {"no rules", {}, "GAMES", -1},
    {"exact rule in other case", {"OLD", "games"}, "GAMES", 1},
    {"first of two matching in one group", {"GA*", "GAMES"}, "games", 0},
    {"later in the group when the first misses", {"GAX*", "GAMES"}, "games", 1},
    {"a lone star before the group wins", {"*", "GAMES"}, "GAMES", 0},
    {"a rule of the group before the lone star", {"GAMES", "*"}, "GAMES", 0},
    {"a lone star after a group that misses", {"GAX", "*"}, "GAMES", 1},
    {"second lone star never chosen", {"X", "*", "*"}, "GAMES", 1},
    {"empty tag: only the lone star", {"", "A*", "*"}, "", 2},
    {"empty pattern matches nothing", {""}, "", -1},
    {"prefix shorter than the tag only", {"GAMES2*"}, "GAMES", -1},
    {"exact needs the whole tag", {"GAME"}, "GAMES", -1},
    {"star inside is a byte", {"G*S"}, "GAMES", -1},
    {"star inside matches itself", {"G*S"}, "g*s", 0},
    {"double star: prefix of a star", {"**"}, "*x", 0},
    {"code page 437 letters not folded", {"\x84*"}, "\x8E", -1},
    {"high first byte", {"\x8E*"}, "\x8Ex", 0},
    {"neighbours of A to Z not folded", {"[*"}, "{", -1},
    // Prefixes and tags past 62 bytes are looked up by length one by one.
    {"prefix of 70 bytes", {std::string(70, 'a') + "*"}, std::string(75, 'A'), 0},
    {"prefix of 63 bytes, tag of 62", {std::string(63, 'a') + "*"}, std::string(62, 'a'), -1},
    {"prefix of 63 bytes, tag of 63", {std::string(63, 'a') + "*"}, std::string(63, 'a'), 0},
    {"exact of 64 bytes, tag of 65", {std::string(64, 'a')}, std::string(65, 'a'), -1},
    {"long exact after a long prefix",
     {std::string(63, 'b') + "*", std::string(64, 'b')},
     std::string(64, 'B'),
     0},
    {"the earlier of two long prefixes",
     {std::string(70, 'c') + "*", std::string(65, 'c') + "*"},
     std::string(80, 'c'),
     0},
    {"long prefix of another first byte", {std::string(64, 'd') + "*"}, std::string(64, 'e'), -1},
};

TEST(TagRuleIndex, FirstMatchInFileOrder) {
  for (const IndexCase& c : kIndexCases) {
    std::vector<TagRule> rules = rulesOf(c.patterns);
    TagRuleIndex index(rules);
    std::string folded;
    foldLetters(c.tag, &folded);
    const TagRule* found = index.firstMatch(folded);
    const TagRule* expected = c.rule < 0 ? nullptr : &rules[static_cast<size_t>(c.rule)];
    EXPECT_EQ(found, expected) << c.name;
    // This checks the table as well: a wrong rule number there fails the line above but passes
    // here.
    EXPECT_EQ(found, firstInFileOrder(rules, c.tag)) << c.name << " (plain reading)";
  }
}

// Random lists over a few bytes, so that groups, prefixes and lone stars
// meet often: the index answers as the plain reading does.
TEST(TagRuleIndex, AgreesWithThePlainReading) {
  const char kBytes[] = {'a', 'A', 'b', 'B', '*', '\x84', '['};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Generator gen(seed);
    auto text = [&](size_t longest) {
      std::string t;
      // The length runs from 0 to longest, so empty patterns and empty tags occur too.
      for (size_t n = gen.next() % (longest + 1); n > 0; --n) t.push_back(kBytes[gen.next() % 7]);
      return t;
    };
    std::vector<std::string> patterns;
    for (size_t n = gen.next() % 12; n > 0; --n) patterns.push_back(text(4));
    std::vector<TagRule> rules = rulesOf(patterns);
    TagRuleIndex index(rules);
    for (int i = 0; i < 50; ++i) {
      // Tags reach 5 bytes and patterns 4, so a tag can go on past even the longest pattern.
      std::string tag = text(5);
      std::string folded;
      foldLetters(tag, &folded);
      // The first mismatch ends the test, and the message names the seed that the list was
      // generated from.
      ASSERT_EQ(index.firstMatch(folded), firstInFileOrder(rules, tag))
          << "seed " << seed << ", tag " << tag;
    }
  }
}

// The same over patterns and tags that share a long start, so that their
// lengths fall on either side of 63 bytes, where the lookup changes its way.
TEST(TagRuleIndex, AgreesWithThePlainReadingPastSixtyTwoBytes) {
  const char kBytes[] = {'a', 'A', 'b', '*'};
  // With 0 to 11 bytes added below, texts are 56 to 67 bytes long, on both sides of the change.
  const std::string stem(56, 'a');
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    Generator gen(seed);
    auto text = [&]() {
      std::string t = stem;
      for (size_t n = gen.next() % 12; n > 0; --n) t.push_back(kBytes[gen.next() % 4]);
      return t;
    };
    std::vector<std::string> patterns;
    for (size_t n = gen.next() % 12; n > 0; --n) patterns.push_back(text());
    std::vector<TagRule> rules = rulesOf(patterns);
    TagRuleIndex index(rules);
    for (int i = 0; i < 50; ++i) {
      std::string tag = text();
      std::string folded;
      foldLetters(tag, &folded);
      ASSERT_EQ(index.firstMatch(folded), firstInFileOrder(rules, tag))
          << "seed " << seed << ", tag " << tag;
    }
  }
}

}  // namespace
}  // namespace plovix
