/*
 * Fills a ProblemLog past its limit for a kind and reads back what it holds. Problems go in
 * through add() under a kind, and finish() then appends a summary for each kind that overflowed,
 * so it has to run before problems() is read. Separately, groupedDecimal is checked for its
 * commas.
 */
#include "fidoconfig/problem_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovix {
namespace {

ConfigProblem at(size_t line, bool refused) {
  return ConfigProblem{0, line, "line " + std::to_string(line), refused, line};
}

// Of each kind the first hundred are kept, the rest counted from the first
// left out on; the first refusal is kept whatever came before it.
TEST(ProblemLog, KeepsTheFirstOfEachKindAndCountsTheRest) {
  ProblemLog log;
  for (size_t line = 1; line <= 250; ++line) log.add("an unset variable", at(line, false));
  log.add("a command", at(251, true));
  for (size_t line = 252; line <= 400; ++line) log.add("a command", at(line, true));
  EXPECT_FALSE(log.keeps("an unset variable", false));
  EXPECT_FALSE(log.keeps("a command", true));
  EXPECT_TRUE(log.keeps("a bad set", false));
  log.finish();
  const std::vector<ConfigProblem>& kept = log.problems();
  ASSERT_EQ(kept.size(), 202u);
  EXPECT_EQ(kept[99].line, 100u);
  EXPECT_EQ(kept[100].line, 251u);
  EXPECT_TRUE(kept[100].refused);
  EXPECT_EQ(kept[200].line, 101u);
  EXPECT_EQ(kept[200].message, "and 150 more of an unset variable from here on");
  EXPECT_EQ(kept[201].line, 351u);
  EXPECT_EQ(kept[201].message, "and 50 more of a command from here on");
}

TEST(ProblemLog, FirstRefusalKeptPastTheLimitOfItsKind) {
  ProblemLog log;
  for (size_t line = 1; line <= 120; ++line) log.add("a relative include", at(line, false));
  log.add("a relative include", at(121, true));
  log.finish();
  ASSERT_EQ(log.problems().size(), 102u);
  EXPECT_EQ(log.problems()[100].line, 121u);
  EXPECT_EQ(log.problems()[101].message, "and 20 more of a relative include from here on");
}

TEST(ProblemLog, GroupedDecimal) {
  const std::pair<size_t, const char*> kCases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1999900, "1,999,900"}, {123456789, "123,456,789"}};
  for (const auto& c : kCases) EXPECT_EQ(groupedDecimal(c.first), c.second);
}

}  // namespace
}  // namespace plovix
