/*
 * Feeds configuration text from memory to TtickReader and compares the area definitions it finds
 * with expected ones. For table cases, runCases builds a source and a reader, primes the reader
 * and hands it to readAreas, which drains it and turns each area into one string. The reader has
 * to be stepped in order: prime() first, then nextAreaTag() for a tag, then either the rest of
 * that area or a skip of its line. The remaining tests call these steps directly, to check line
 * numbers and failing reads.
 */
#include "ttick/ttick_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/string_byte_source.h"

namespace plovix {
namespace {

// 0 delivers the input in one read; 1 and 2 put read boundaries everywhere.
constexpr size_t kChunkSizes[] = {0, 1, 2};

// The longest description that comes back uncut: the cases below show a 98th character being
// dropped.
const std::string k97(97, 'd');

// Reads the input as the conversion loop does, with one record for every
// area, leaving out the area tagged `skipTag`; one "tag|path|description"
// per converted area and "-tag" per left-out one.
std::vector<std::string> readAreas(TtickReader* reader, const char* skipTag) {
  std::vector<std::string> areas;
  AreaDefinition area;
  while (reader->nextAreaTag(&area)) {
    // The comparison is exact, case included; a null skipTag leaves nothing out. A left-out area
    // has only its tag read, so the remainder of its line must be passed over before the next
    // search.
    if (skipTag != nullptr && area.tag == skipTag) {
      reader->skipRestOfLine();
      areas.push_back("-" + area.tag);
      continue;
    }
    reader->readRestOfArea(&area);
    EXPECT_LE(area.description.size(), AreaDefinition::kDescriptionRoom) << area.tag;
    areas.push_back(area.tag + "|" + area.downloadPath + "|" + area.description);
  }
  return areas;
}

struct ReaderCase {
  const char* name;
  std::string input;
  const char* skipTag;
  // Expected strings in the form readAreas builds; an empty field leaves its bars side by side, as
  // in "T||".
  std::vector<std::string> areas;
};

const ReaderCase kKeywordCases[] = {
    {"one area",
     "Area FILES1 D:\\FILES\\ONE\\ -x Utilities for OS/2\n",
     nullptr,
     {"FILES1|D:\\FILES\\ONE|Utilities for OS/2"}},
    {"keyword in any case",
     "AREA A a\\ x\narea B b\\ y\nArea C c\\ z\n",
     nullptr,
     {"A|a|x", "B|b|y", "C|c|z"}},
    {"keyword not whole", "Areas A a\\ x\nArea: B b\\ y\nFileArea C c\\ z\n", nullptr, {}},
    {"keyword not the first word", "; Area A a\\ x\nTTick Area B b\\ y\n", nullptr, {}},
    {"blanks before the keyword", "   \t Area A a\\ x\n", nullptr, {"A|a|x"}},
    {"other statements passed over",
     "Log ttick.log\n\n; comment\nArea A a\\ x\nOrigin 2:1/1\n",
     nullptr,
     {"A|a|x"}},
    {"Area alone on its line", "Area\nTAG D:\\X\\ desc text\n", nullptr, {"TAG|D:\\X|desc text"}},
    {"path on a line of its own", "Area TAG\n\n  D:\\X\\\n", nullptr, {"TAG|D:\\X|"}},
    // Only a trailing separator goes; Linux sysops often leave it off.
    {"path ending in a backslash", "Area T D:\\FILES\\ desc\n", nullptr, {"T|D:\\FILES|desc"}},
    {"path ending in a slash", "Area T /srv/bbs/linux/ desc\n", nullptr, {"T|/srv/bbs/linux|desc"}},
    {"path without separator", "Area T D:\\FILES desc\n", nullptr, {"T|D:\\FILES|desc"}},
    {"Linux path without separator",
     "Area LINUX /srv/bbs/files/linux desc\n",
     nullptr,
     {"LINUX|/srv/bbs/files/linux|desc"}},
    {"path that is one backslash", "Area T \\ desc\n", nullptr, {"T||desc"}},
    {"path that is one slash", "Area T / desc\n", nullptr, {"T||desc"}},
    {"one-character path without separator", "Area T x desc\n", nullptr, {"T|x|desc"}},
    {"no path at the end of the input", "Area T", nullptr, {"T||"}},
    {"two option words", "Area T p\\ -a -b desc -c\n", nullptr, {"T|p|desc -c"}},
    {"option words on the next line",
     "Area T p\\\n  -a\n-b  next line desc\n",
     nullptr,
     {"T|p|next line desc"}},
    {"line after the path is the description",
     "Area T p\\ -x\nArea U q\\ e\n",
     nullptr,
     {"T|p|Area U q\\ e"}},
    {"left-out area", "Area GAMES g\\ x\nArea B b\\ y\n", "GAMES", {"-GAMES", "B|b|y"}},
    {"empty input", "", nullptr, {}},
    {"whitespace only", " \n\t\r\n", nullptr, {}},
    {"no Area line", "Log ttick.log\nInbound D:\\IN\n", nullptr, {}},
};

const ReaderCase kTextCases[] = {
    {"description of 97",
     "Area T p\\ " + k97 + "\nArea U q\\ e\n",
     nullptr,
     {"T|p|" + k97, "U|q|e"}},
    {"description of 98 cut, rest passed over",
     "Area T p\\ " + k97 + "X more\nArea U q\\ e\n",
     nullptr,
     {"T|p|" + k97, "U|q|e"}},
    {"rest after the cut starts a definition",
     "Area T p\\ " + k97 + "Area U q\\ e\n",
     nullptr,
     {"T|p|" + k97, "U|q|e"}},
    {"line-long tag held whole",
     "Area " + std::string(200, 't') + " p\\ d\n",
     nullptr,
     {std::string(200, 't') + "|p|d"}},
    {"long path held whole",
     "Area T " + std::string(150, 'p') + "\\ d\n",
     nullptr,
     {"T|" + std::string(150, 'p') + "|d"}},
    {"long option word passed over whole",
     "Area T p\\ -" + std::string(300, 'o') + " desc\n",
     nullptr,
     {"T|p|desc"}},
    {"trailing blanks and tabs kept", "Area T p\\ desc \t x\t  \n", nullptr, {"T|p|desc \t x\t  "}},
    {"CR LF line ends", "Area T p\\ desc  \r\nArea U q\\ e\r\n", nullptr, {"T|p|desc  ", "U|q|e"}},
    {"last area without line end", "Area T p\\ last desc", nullptr, {"T|p|last desc"}},
    {"final Ctrl-Z dropped", "Area T p\\ desc\x1A", nullptr, {"T|p|desc"}},
    {"byte-order mark before the first Area",
     "\xEF\xBB\xBF"
     "Area T p\\ d\n",
     nullptr,
     {"T|p|d"}},
    {"CP437 bytes kept",
     "Area \x8E"
     "X p\\ K\x84se \xFF\n",
     nullptr,
     {"\x8E"
      "X|p|K\x84se \xFF"}},
    {"Area as the last word", "Area A a\\ x\nArea", nullptr, {"A|a|x", "||"}},
    {"Area then blanks", "Area A a\\ x\nArea  \n ", nullptr, {"A|a|x", "||"}},
    {"tag as the last word", "Area A a\\ x\nArea B", nullptr, {"A|a|x", "B||"}},
    {"path as the last word", "Area A a\\ x\nArea B b\\", nullptr, {"A|a|x", "B|b|"}},
    {"option word as the last word", "Area A a\\ x\nArea B b\\ -o\n", nullptr, {"A|a|x", "B|b|"}},
    // The first 254 characters of a passed-over line's rest go; what follows
    // is read as a new line.
    {"Area after 254 of a skipped rest",
     "Comment " + std::string(253, 'y') + "Area T p\\ d\n",
     nullptr,
     {"T|p|d"}},
    {"Area one past the cut", "Comment " + std::string(254, 'y') + "Area T p\\ d\n", nullptr, {}},
    {"Area after 254 of a left-out area",
     "Area G " + std::string(253, 'y') + "Area T p\\ d\n",
     "G",
     {"-G", "T|p|d"}},
};

void runCases(const ReaderCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ReaderCase& c = cases[i];
    for (size_t chunk : kChunkSizes) {
      StringByteSource source(c.input, chunk);
      TtickReader reader(&source);
      // Priming must succeed for empty input as well; only a failing read makes it return false. A
      // failure here leaves runCases, so the later rows of the table are not run.
      ASSERT_TRUE(reader.prime()) << c.name;
      EXPECT_EQ(readAreas(&reader, c.skipTag), c.areas) << c.name << ", chunk " << chunk;
      EXPECT_FALSE(reader.readError()) << c.name;
    }
  }
}

TEST(TtickReader, FindsDefinitions) {
  runCases(kKeywordCases, sizeof kKeywordCases / sizeof kKeywordCases[0]);
}

TEST(TtickReader, ReadsFieldsAndCuts) {
  runCases(kTextCases, sizeof kTextCases / sizeof kTextCases[0]);
}

TEST(TtickReader, StepsOneByOne) {
  StringByteSource source("Log x\nAREA T p\\ d\n");
  TtickReader reader(&source);
  ASSERT_TRUE(reader.prime());
  AreaDefinition area;
  ASSERT_TRUE(reader.nextAreaTag(&area));
  EXPECT_EQ(area.tag, "T");
  EXPECT_EQ(reader.areaLine(), 2u);
  reader.readRestOfArea(&area);
  EXPECT_EQ(area.downloadPath, "p");
  EXPECT_EQ(area.description, "d");
  EXPECT_EQ(reader.descriptionLine(), 2u);
  EXPECT_FALSE(reader.nextAreaTag(&area));
}

// A read error ends the scan as the end of the input would.
TEST(TtickReader, ReadFailureEndsTheScan) {
  StringByteSource source("Area A a\\ x\nArea B b\\ y\n", 3);
  // The first definition with its line feed is 12 bytes, so the failure comes exactly at the start
  // of the second. The first area must still be delivered whole, and readError() tells this end
  // from a normal one.
  source.failFrom(12);
  TtickReader reader(&source);
  ASSERT_TRUE(reader.prime());
  EXPECT_EQ(readAreas(&reader, nullptr), std::vector<std::string>{"A|a|x"});
  EXPECT_TRUE(reader.readError());

  // With the very first read failing, prime() reports it, and asking for an area afterwards must
  // simply return false.
  StringByteSource dead("Area A a\\ x\n");
  dead.failFrom(0);
  TtickReader deadReader(&dead);
  EXPECT_FALSE(deadReader.prime());
  AreaDefinition area;
  EXPECT_FALSE(deadReader.nextAreaTag(&area));
}

}  // namespace
}  // namespace plovix
