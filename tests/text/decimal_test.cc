#include "text/decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace plovix {
namespace {

// Counts in the log read the same in every locale: a comma before each
// group of three digits, none before the first.
TEST(Decimal, GroupedDecimalPutsACommaBeforeEachGroupOfThree) {
  struct Case {
    const char* name;
    uint64_t number;
    const char* text;
  };
  const Case cases[] = {
      {"zero", 0, "0"},
      {"three digits", 999, "999"},
      {"four digits", 1000, "1,000"},
      {"six digits", 100000, "100,000"},
      {"seven digits", 9999900, "9,999,900"},
      {"the largest", UINT64_MAX, "18,446,744,073,709,551,615"},
  };
  for (const Case& c : cases) {
    std::string text = "x";
    appendGroupedDecimal(&text, c.number);
    EXPECT_EQ(text, std::string("x") + c.text) << c.name;
  }
}

}  // namespace
}  // namespace plovix
