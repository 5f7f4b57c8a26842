/*
 * Checks how log text is kept within a byte limit, both for one cut string and for a list built
 * item by item. The list tests drive a LogList in a fixed order: startItem, add for the text in
 * one or more parts, then endItem, with both later calls skipped when startItem returns false. The
 * text is read once all items are offered, and its size is held against the room given.
 */
#include "run/log_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovix {
namespace {

TEST(LogLine, CutTextEndsBeforeACharacterWithinItsLimit) {
  struct Case {
    const char* name;
    std::string text;
    size_t limit;
    std::string cut;
  };
  const std::string u = "\xC3\xBC";  // two bytes
  // The three dots count toward the limit: at 6, three bytes of text remain. In "ab" + u + "cdef"
  // the third byte is the first half of u, so both halves go and the result has 5 bytes.
  const Case cases[] = {
      {"at the limit", "abcdef", 6, "abcdef"},
      {"one past it", "abcdefg", 6, "abc..."},
      {"a character across the cut goes whole", "ab" + u + "cdef", 6, "ab..."},
      {"a character before the cut stays", "a" + u + "cdefg", 7, "a" + u + "c..."},
      {"empty", "", 6, ""},
  };
  for (const Case& c : cases) {
    std::string cut = cutLogText(c.text, c.limit);
    EXPECT_EQ(cut, c.cut) << c.name;
    EXPECT_LE(cut.size(), c.limit) << c.name;
  }
}

// Items in full while they fit, in order; the first that does not fit and
// every later one, however small, only counted.
TEST(LogLine, ListShowsTheFirstItemsAndCountsTheRest) {
  struct Case {
    const char* name;
    std::vector<std::string> items;
    size_t room;
    std::string text;
  };
  // As long as the whole room of 100, so it cannot fit once the prefix is there too.
  const std::string big(100, 'B');
  const Case cases[] = {
      {"no item", {}, 100, ""},
      {"all fit", {"A 1", "B 2"}, 100, "; new: A 1, B 2"},
      {"a large one ends the showing", {"A 1", big, "C 3"}, 100, "; new: A 1 and 2 more"},
      {"not even the first fits", {big}, 100, "; new: 1 tag"},
      {"none of two fit", {big, big}, 100, "; new: 2 tags"},
  };
  for (const Case& c : cases) {
    LogList list("; new: ", c.room);
    for (const std::string& item : c.items) {
      if (!list.startItem()) continue;
      // In small parts, as a tag's numbers are added.
      for (char byte : item) list.add(std::string(1, byte));
      list.endItem();
    }
    EXPECT_EQ(list.text(), c.text) << c.name;
    EXPECT_LE(list.text().size(), c.room) << c.name;
  }
}

TEST(LogLine, ListCountsMillionsWithGroupedDigits) {
  LogList list("; gone: ", 4000);
  for (int i = 0; i < 10000000; ++i) {
    if (!list.startItem()) continue;
    list.add("TAG" + std::to_string(i) + " " + std::to_string(100 + i));
    list.endItem();
  }
  std::string text = list.text();
  EXPECT_LE(text.size(), 4000u);
  size_t shown = 0;
  for (size_t at = text.find("TAG"); at != std::string::npos; at = text.find("TAG", at + 1)) {
    ++shown;
  }
  // Taken from the tags really shown, so an item lost or counted twice changes the expected
  // number.
  std::string more = std::to_string(10000000 - shown);
  // 10,000,000 less the few hundred shown: seven digits, one group comma.
  ASSERT_EQ(more.size(), 7u) << text;
  // For example, 9999700 becomes 9,999,700.
  std::string grouped = more.substr(0, 1) + "," + more.substr(1, 3) + "," + more.substr(4);
  // The 5 is the length of " more"; the count must end the text.
  EXPECT_EQ(text.substr(text.size() - grouped.size() - 5), grouped + " more") << text;
  EXPECT_NE(text.find(" and " + grouped), std::string::npos) << text;
}

}  // namespace
}  // namespace plovix
