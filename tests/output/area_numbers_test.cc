#include "output/area_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovix {
namespace {

TEST(AreaNumbers, NewTagsCountOnFromTheHighestNumberOrFirstnr) {
  struct Case {
    const char* name;
    std::string file;
    int64_t firstNumber;
    std::vector<std::string> tags;
    std::vector<int64_t> numbers;
    std::vector<std::string> lines;  // the file afterwards
  };
  const Case cases[] = {
      {"firstnr above every kept number",
       "A 5\n",
       100,
       {"B", "A", "C"},
       {100, 5, 101},
       {"A 5", "B 100", "C 101"}},
      {"firstnr below the highest kept number",
       "A 500\nB -3\n",
       100,
       {"C", "b"},
       {501, -3},
       {"B -3", "A 500", "C 501"}},
      {"a kept tag's numbers in order, then new ones",
       "A 7 3\n",
       1,
       {"A", "A", "A"},
       {7, 3, 8},
       {"A 7 3 8"}},
      {"blanks, tabs and CR around the words", " A\t100 \r\n\n", 1, {"a"}, {100}, {"A 100"}},
      {"numbers of 18 digits, the most a number has",
       "A 999999999999999999 -999999999999999999\n",
       1,
       {"A", "A"},
       {999999999999999999, -999999999999999999},
       {"A 999999999999999999 -999999999999999999"}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AreaNumbers> book;
    Status parsed = AreaNumbers::parse(c.file, &book);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.reason();
    std::vector<int64_t> given;
    for (const std::string& tag : c.tags) given.push_back(book->numberFor(tag, c.firstNumber));
    EXPECT_EQ(given, c.numbers) << c.name;
    EXPECT_EQ(book->lines(), c.lines) << c.name;
  }
}

TEST(AreaNumbers, TellsNewNumbersAndTheNumbersLeftFree) {
  std::unique_ptr<AreaNumbers> book;
  ASSERT_TRUE(AreaNumbers::parse("A 1 4\nB 2\nC 3\n", &book).ok());
  book->numberFor("C", 1);
  book->numberFor("D", 1);
  book->numberFor("A", 1);
  ASSERT_EQ(book->newNumbers().size(), 1u);
  EXPECT_EQ(book->newNumbers()[0].tag, "D");
  EXPECT_EQ(book->newNumbers()[0].number, 5);
  std::vector<NumberedTag> free = book->freeNumbers();
  ASSERT_EQ(free.size(), 2u);
  EXPECT_EQ(free[0].tag, "A");
  EXPECT_EQ(free[0].numbers, std::vector<int64_t>{4});
  EXPECT_EQ(free[1].tag, "B");
  EXPECT_EQ(free[1].numbers, std::vector<int64_t>{2});
}

}  // namespace
}  // namespace plovix
