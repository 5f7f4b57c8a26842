#include "text/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace plovix {
namespace {

// What a message quotes of a file: controls as "?", at most 60 bytes, a
// cut one ending in "..." within them.
TEST(MessageText, QuotedContentIsInertAndShort) {
  struct Case {
    const char* name;
    std::string content;
    std::string quoted;
  };
  const Case cases[] = {
      {"plain text stays", "OS2UTIL", "OS2UTIL"},
      {"controls and DEL as question marks",
       "a\tb\x1B[2J\x7F"
       "c",
       "a?b?[2J?c"},
      {"high bytes stay",
       "B\x81"
       "cher",
       "B\x81"
       "cher"},
      {"60 bytes stay whole", std::string(60, 'x'), std::string(60, 'x')},
      {"61 bytes are cut", std::string(61, 'x'), std::string(57, 'x') + "..."},
      {"a long control run is cut too", std::string(200, '\x1B'), std::string(57, '?') + "..."},
      {"empty stays empty", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quotedContent(c.content), c.quoted) << c.name;
    EXPECT_LE(quotedContent(c.content).size(), kQuoteLimit) << c.name;
  }
}

}  // namespace
}  // namespace plovix
