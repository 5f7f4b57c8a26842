/*
 * Compiles patterns with HuskyWildcard::compile and compares matches() with a table of expected
 * answers, then checks that compile refuses a pattern whose last backslash has nothing to escape.
 */
#include "fidoconfig/husky_wildcard.h"

#include <gtest/gtest.h>

namespace plovix {
namespace {

// Each answer is the library's wildcard on the same text and pattern.
TEST(HuskyWildcard, MatchesAsTheLibrary) {
  struct Case {
    const char* text;
    const char* pattern;
    bool matches;
  };
  // Plain letters match in either case, so HT* takes htick, but sets and escaped letters are
  // exact: [a-i] refuses H. An unclosed [ stands for itself. The long row of a's would keep a
  // matcher that tries every split of the stars busy far too long.
  const Case kCases[] = {
      {"htick", "ht*", true},
      {"htick", "HT*", true},
      {"htick", "h?ick", true},
      {"htick", "#tick", false},
      {"1tick", "#tick", true},
      {"htick", "h[st]ick", true},
      {"htick", "h[!st]ick", false},
      {"hxick", "h[!st]ick", true},
      {"htick", "[a-i]tick", true},
      {"Htick", "[a-i]tick", false},
      {"h]ck", "h[]]ck", true},
      {"h[ck", "h[ck", true},
      {"h*ck", "h\\*ck", true},
      {"hxck", "h\\*ck", false},
      {"Htick", "h\\Tick", false},
      {"hTick", "h\\Tick", true},
      {"a\\", "a\\\\", true},
      {"", "*", true},
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*a*c", false},
      {"h-k", "h[a\\-]k", true},
      {"2:5020/1", "2:5020/*", true},
      {"2:5020/1.5", "2:50*/*.*", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
    HuskyWildcard wildcard;
    ASSERT_TRUE(HuskyWildcard::compile(c.pattern, true, &wildcard).ok());
    EXPECT_EQ(wildcard.matches(c.text), c.matches);
  }
}

TEST(HuskyWildcard, LoneBackslashAtTheEndIsRefused) {
  HuskyWildcard wildcard;
  // The last pattern is three backslashes: one escaped pair and one left over.
  for (const char* pattern : {"ab\\", "[a\\", "\\\\\\"}) {
    Status read = HuskyWildcard::compile(pattern, true, &wildcard);
    EXPECT_FALSE(read.ok()) << pattern;
    EXPECT_NE(read.reason().find("lone \\"), std::string::npos) << read.reason();
  }
}

}  // namespace
}  // namespace plovix
