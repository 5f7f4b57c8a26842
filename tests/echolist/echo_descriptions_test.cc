/*
 * Feeds lists held in memory to a table of echo descriptions and checks what each tag then finds,
 * with the list and the line it came from. A test builds a table for one charset, adds its lists
 * in turn and looks tags up afterwards; the order of adding matters, as an earlier list wins over
 * a later one. Small tables of cases cover lookups and charsets, while separate tests cover the
 * counts kept per list, a source that fails and a generated list large enough to make the table
 * grow.
 */
#include "echolist/echo_descriptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/area_definition.h"
#include "support/string_byte_source.h"

namespace plovix {
namespace {

// "TEXT@LIST:LINE" of the description for `tag`, or "-" when none.
std::string described(const EchoDescriptions& table, const std::string& tag) {
  EchoDescription found = table.find(tag);
  // An empty text stands for a tag that was not found. This cannot hide a real entry, as a line
  // without a description gives none.
  if (found.text.empty()) return "-";
  return std::string(found.text) + "@" + std::to_string(found.list) + ":" +
         std::to_string(found.line);
}

struct LookupCase {
  const char* name;
  // Added in this order, so an index here is the list number expected in the lookups.
  std::vector<std::string> lists;
  std::vector<std::pair<std::string, std::string>> lookups;  // tag, described()
};

const LookupCase kLookupCases[] = {
    {"first line wins, A to Z folded",
     {"Area FILES 0 ! First\nfiles Second\nArea FiLeS Third\n"},
     {{"FILES", "First@0:1"}, {"files", "First@0:1"}, {"Files", "First@0:1"}}},
    {"first list before the second",
     {"A One\nB One\n", "b Two\nC Two\n"},
     {{"A", "One@0:1"}, {"B", "One@0:2"}, {"C", "Two@1:2"}}},
    {"a line without a description claims nothing",
     {"T\nArea T 0 !\n", "T Later\n"},
     {{"T", "Later@1:1"}}},
    // Code page 437 letters are not folded, as no tag comparison folds them.
    {"only A to Z folded",
     {"\x8E Upper\n\x84 lower\nT_1 one\n"},
     {{"\x8E", "Upper@0:1"}, {"\x84", "lower@0:2"}, {"t_1", "one@0:3"}}},
    {"tags that no list gives",
     {"; nothing\n", "TAG Text\n"},
     {{"TA", "-"}, {"TAGS", "-"}, {"", "-"}}},
};

TEST(EchoDescriptions, Lookups) {
  for (const LookupCase& c : kLookupCases) {
    // A fresh table for each case, or tags of an earlier case would win over those of this one.
    EchoDescriptions table(Charset::kCp437);
    for (const std::string& list : c.lists) ASSERT_TRUE(table.addList(list).ok()) << c.name;
    for (const auto& [tag, expected] : c.lookups) {
      EXPECT_EQ(described(table, tag), expected) << c.name << ", tag " << tag;
    }
  }
  EXPECT_EQ(described(EchoDescriptions(Charset::kUtf8), "T"), "-") << "no list";
}

// A line is usable when it has a tag and a description, and its tag is new when no earlier line
// gave it. In the first list A, B and "a" are usable but "a" repeats A, and C has no text: 3
// usable, 2 new. The empty list still takes a place. The last list adds only D, so the table holds
// A, B and D.
TEST(EchoDescriptions, CountsPerList) {
  EchoDescriptions table(Charset::kCp437);
  ASSERT_TRUE(table.addList("; header\nA One\nB One\na Again\nC\n").ok());
  ASSERT_TRUE(table.addList("").ok());
  ASSERT_TRUE(table.addList("B Two\nD Two\n").ok());
  ASSERT_EQ(table.lists().size(), 3u);
  EXPECT_EQ(table.lists()[0].usableLines, 3u);
  EXPECT_EQ(table.lists()[0].newTags, 2u);
  EXPECT_EQ(table.lists()[1].usableLines, 0u);
  EXPECT_EQ(table.lists()[2].usableLines, 2u);
  EXPECT_EQ(table.lists()[2].newTags, 1u);
  EXPECT_EQ(table.size(), 3u);
}

// Two bytes for each character, so the text has kDescriptionRoom characters but twice as many
// bytes. It must stay above kCharsetCases, which is built from it: objects of one source file are
// initialised in the order of their definitions.
const std::string kUmlauts97 = [] {
  std::string text;
  for (size_t i = 0; i < AreaDefinition::kDescriptionRoom; ++i) text += "\xC3\xBC";
  return text;
}();

struct CharsetCase {
  const char* name;
  Charset charset;
  // A literal is split where a hex escape meets a letter that is also a hex digit: "\x81" and
  // "cher" written as one would take the c into the escape.
  std::string description;
  std::string kept;
  // Set when a character became "?", as the euro sign does. Curly quotes that turn into plain ones
  // do not count.
  bool replaced;
  // Tells of UTF-8 sequences in the text as read, whatever the table's charset: the umlauts set it
  // under code page 437 too, where the lone byte 0x81 does not.
  bool multiByte;
};

// The cut comes after the conversion: 97 UTF-8 characters are whole.
const CharsetCase kCharsetCases[] = {
    {"UTF-8 converted", Charset::kUtf8,
     "B\xC3\xBC"
     "cher \xE2\x80\x9C"
     "Neu\xE2\x80\x9D",
     "B\x81"
     "cher \"Neu\"",
     false, true},
    {"UTF-8 character without a byte", Charset::kUtf8, "Preis 5 \xE2\x82\xAC", "Preis 5 ?", true,
     true},
    {"97 UTF-8 characters whole", Charset::kUtf8, kUmlauts97 + "\xC3\xBC",
     std::string(AreaDefinition::kDescriptionRoom, '\x81'), false, true},
    {"code page 437 cut at 97 bytes", Charset::kCp437, kUmlauts97,
     kUmlauts97.substr(0, AreaDefinition::kDescriptionRoom), false, true},
    {"code page 437 as it is", Charset::kCp437,
     "B\x81"
     "cher",
     "B\x81"
     "cher",
     false, false},
};

TEST(EchoDescriptions, Charsets) {
  for (const CharsetCase& c : kCharsetCases) {
    EchoDescriptions table(c.charset);
    ASSERT_TRUE(table.addList("Area T 0 ! " + c.description + "\n").ok()) << c.name;
    EchoDescription found = table.find("T");
    EXPECT_EQ(found.text, c.kept) << c.name;
    EXPECT_EQ(found.met.replaced, c.replaced) << c.name;
    EXPECT_EQ(found.met.multiByte, c.multiByte) << c.name;
  }
}

TEST(EchoDescriptions, ReadFailure) {
  StringByteSource source("A One\nB Two\n" + std::string(70000, ';'));
  // The fault lies in the long comment line, well behind both entries. The failed list still
  // counts as one of lists().
  source.failFrom(65536);
  EchoDescriptions table(Charset::kCp437);
  EXPECT_FALSE(table.addList(&source).ok());
  EXPECT_EQ(table.lists().size(), 1u);
}

// A network's list of 100,000 echoes, each tag then looked up: the table
// grows through many sizes and every tag keeps its own line.
TEST(EchoDescriptions, LargeList) {
  constexpr size_t kTags = 100000;
  std::string list = "; FILEBONE.NA\n";
  for (size_t i = 0; i < kTags; ++i) {
    list += "Area ECHO" + std::to_string(i) + " 0 ! Files of echo " + std::to_string(i) + "\n";
  }
  EchoDescriptions table(Charset::kUtf8);
  ASSERT_TRUE(table.addList(list).ok());
  // The tag is already known in capitals, so this list adds nothing new and the size stays at
  // kTags.
  ASSERT_TRUE(table.addList("echo7 Later\n").ok());
  EXPECT_EQ(table.size(), kTags);
  EXPECT_EQ(table.lists()[1].newTags, 0u);
  for (size_t i = 0; i < kTags; ++i) {
    std::string number = std::to_string(i);
    EXPECT_EQ(described(table, "echo" + number),
              "Files of echo " + number + "@0:" + std::to_string(i + 2))
        << "tag " << i;
  }
  // The first number past the end. ECHO10000 is in the table, so a match on the beginning of a tag
  // would show here.
  EXPECT_EQ(described(table, "ECHO" + std::to_string(kTags)), "-");
}

}  // namespace
}  // namespace plovix
