#include "check/rule_use.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/tag_rule_index.h"
#include "support/generator.h"
#include "text/text_match.h"

namespace plovix {
namespace {

// What a rule came to: never matched, won for some text, or matched and
// lost every time to the rule on a line.
constexpr int kUnmatched = -1;
constexpr int kChosen = 0;

// The plain reading the sets must agree with, as --check kept it before:
// every text against every rule, in file order; the first match wins, and
// a later match is hidden by the winner of the first text it lost.
std::vector<int> plainOutcomes(const std::vector<TagRule>& rules,
                               const std::vector<std::string>& texts) {
  std::vector<bool> matched(rules.size());
  std::vector<bool> chosen(rules.size());
  std::vector<size_t> hiddenBy(rules.size());
  for (const std::string& text : texts) {
    const TagRule* winner = nullptr;
    for (size_t i = 0; i < rules.size(); ++i) {
      if (!patternMatches(rules[i].pattern, text)) continue;
      matched[i] = true;
      if (winner == nullptr) {
        winner = &rules[i];
        chosen[i] = true;
      } else if (hiddenBy[i] == 0) {
        hiddenBy[i] = winner->line;
      }
    }
  }
  std::vector<int> outcomes;
  for (size_t i = 0; i < rules.size(); ++i) {
    outcomes.push_back(!matched[i] ? kUnmatched
                       : chosen[i] ? kChosen
                                   : static_cast<int>(hiddenBy[i]));
  }
  return outcomes;
}

std::vector<int> outcomes(const std::vector<TagRule>& rules,
                          const std::vector<std::string>& texts) {
  TagRuleIndex index(rules);
  RuleUse use(index);
  std::string folded;
  for (const std::string& text : texts) {
    foldLetters(text, &folded);
    use.use(folded);
  }
  std::vector<int> result;
  for (size_t i = 0; i < rules.size(); ++i) {
    result.push_back(!use.matched(i) ? kUnmatched
                     : use.chosen(i) ? kChosen
                                     : static_cast<int>(use.hiddenBy(i)));
  }
  return result;
}

// Rule i stands on line 10 * (i + 1), so that a hidden rule's line cannot
// be mistaken for a place in the list.
std::vector<TagRule> rulesOf(const std::vector<std::string>& patterns) {
  std::vector<TagRule> rules;
  for (size_t i = 0; i < patterns.size(); ++i) {
    size_t line = 10 * (i + 1);
    rules.push_back(TagRule{patterns[i], "", line, line, line});
  }
  return rules;
}

struct UseCase {
  const char* name;
  std::vector<std::string> patterns;
  std::vector<std::string> texts;  // in the order the run looks them up
  std::vector<int> outcomes;       // by rule: kUnmatched, kChosen or the winner's line
};

const UseCase kUseCases[] = {
    {"exact rules, each its own tag", {"GAMES", "UTILS"}, {"games", "UTILS"}, {kChosen, kChosen}},
    {"exact rule no tag has", {"GAMES", "GONE"}, {"GAMES"}, {kChosen, kUnmatched}},
    {"same tag in other case: a duplicate", {"Games", "GAMES"}, {"gAmEs"}, {kChosen, 10}},
    {"duplicate of a rule hidden itself", {"G*", "GAMES", "games"}, {"GAMES"}, {kChosen, 10, 10}},
    {"prefix hides the exact rule after it", {"GA*", "GAMES"}, {"GAMES", "GALAXY"}, {kChosen, 10}},
    {"exact rule before the prefix wins its tag",
     {"GAMES", "GA*"},
     {"GAMES", "GALAXY"},
     {kChosen, kChosen}},
    {"prefix that only loses", {"GAMES", "GA*"}, {"GAMES"}, {kChosen, 10}},
    {"hidden by the winner of the first tag it lost",
     {"GAM*", "GA*", "GALAXY*", "G*"},
     {"GAMES", "GALAXY1"},
     {kChosen, kChosen, 20, 10}},
    {"longer prefix after a shorter one", {"G*", "GAMES*"}, {"GAMES2"}, {kChosen, 10}},
    {"prefix longer than the tag", {"GAMES2*"}, {"GAMES"}, {kUnmatched}},
    {"prefix as long as the tag", {"GAMES*"}, {"games"}, {kChosen}},
    {"lone star hides everything after it",
     {"*", "GAMES", "X*"},
     {"GAMES", "XY"},
     {kChosen, 10, 10}},
    {"lone star after the rules: the rest", {"GAMES", "*"}, {"GAMES", "OTHER"}, {kChosen, kChosen}},
    {"second lone star", {"*", "*"}, {"A"}, {kChosen, 10}},
    {"star inside is a byte", {"G*S", "G*"}, {"GAMES", "g*s"}, {kChosen, kChosen}},
    {"double star: a prefix that ends in a star", {"**", "*"}, {"*X", "X"}, {kChosen, kChosen}},
    {"empty pattern matches nothing", {"", "*"}, {"", "A"}, {kUnmatched, kChosen}},
    {"empty tag: only the lone star", {"A*", "*"}, {""}, {kUnmatched, kChosen}},
    {"code page 437 letters not folded", {"\x84*", "\x8E*"}, {"\x8E"}, {kUnmatched, kChosen}},
    {"neighbours of A to Z not folded", {"[", "{"}, {"{"}, {kUnmatched, kChosen}},
    {"no texts", {"GAMES", "*"}, {}, {kUnmatched, kUnmatched}},
    {"no rules", {}, {"GAMES"}, {}},
};

TEST(RuleUse, WhichRulesCountInFileOrder) {
  for (const UseCase& c : kUseCases) {
    std::vector<TagRule> rules = rulesOf(c.patterns);
    EXPECT_EQ(outcomes(rules, c.texts), c.outcomes) << c.name;
    EXPECT_EQ(outcomes(rules, c.texts), plainOutcomes(rules, c.texts)) << c.name << " (plain)";
  }
}

// Random lists over a few bytes, so that duplicates, prefixes of every
// length, lone stars and shadowing meet often: the sets tell what the
// plain reading tells, rule by rule.
TEST(RuleUse, AgreesWithThePlainReading) {
  const char kBytes[] = {'a', 'A', 'b', 'B', '*', '\x84'};
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Generator gen(seed);
    auto text = [&](size_t longest) {
      std::string t;
      for (size_t n = gen.next() % (longest + 1); n > 0; --n) t.push_back(kBytes[gen.next() % 6]);
      return t;
    };
    std::vector<std::string> patterns;
    for (size_t n = gen.next() % 16; n > 0; --n) patterns.push_back(text(4));
    std::vector<std::string> texts;
    for (size_t n = gen.next() % 20; n > 0; --n) texts.push_back(text(5));
    std::vector<TagRule> rules = rulesOf(patterns);
    ASSERT_EQ(outcomes(rules, texts), plainOutcomes(rules, texts)) << "seed " << seed;
  }
}

}  // namespace
}  // namespace plovix
