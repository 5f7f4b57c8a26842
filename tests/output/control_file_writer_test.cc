/*
 * Checks the control file block written for one area: a FileArea line, four indented settings, an
 * end line and a blank line. Blocks are caught in a CaptureSink and compared either as a whole,
 * with their CR LF line ends, or line by line through a table of cases. The upload directory is
 * given to the writer once and turns up in every block, while the other values come from the area.
 */
#include "output/control_file_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

// The upload directory of the classic control file, the run's default.
constexpr const char* kUpload = "d:\\max\\file\\uncheck";

// The defaults for access level and download path are those of the documented block, so cases
// about the number, tag or description can leave them out.
AreaDefinition makeArea(int64_t number, std::string tag, std::string description,
                        std::string accessLevel = "Disgrace",
                        std::string downloadPath = "e:\\files\\os2util") {
  AreaDefinition area;
  area.number = number;
  area.tag = std::move(tag);
  area.description = std::move(description);
  area.accessLevel = std::move(accessLevel);
  area.downloadPath = std::move(downloadPath);
  return area;
}

// The block of one area, cut into its lines.
std::vector<std::string> blockOf(const AreaDefinition& area) {
  // Each call has its own sink, so the lines returned belong to this one area and their indexes
  // can be counted from 0.
  CaptureSink sink;
  OutputLine out(&sink);
  ControlFileWriter(&out, kUpload).writeArea(area);
  return sink.lines();
}

TEST(ControlFileWriter, WritesTheDocumentedBlockLineByLine) {
  CaptureSink sink;
  OutputLine out(&sink);
  ControlFileWriter writer(&out, kUpload);
  writer.writeArea(makeArea(100, "OS2UTIL", "OS/2 utilities and tools"));

  // Values start at column 22: six blanks, then the label padded to 16. In the Desc line the tag
  // is padded to 15 in turn, so OS2UTIL is followed by 8 blanks before the description.
  EXPECT_EQ(sink.bytes(),
            "FileArea 100\r\n"
            "      ACS             Disgrace\r\n"
            "      Desc            OS2UTIL        OS/2 utilities and tools\r\n"
            "      Download        e:\\files\\os2util\r\n"
            "      Upload          d:\\max\\file\\uncheck\r\n"
            "End FileArea\r\n"
            "\r\n");
  // Each line reaches the file on its own, as soon as it is complete.
  EXPECT_EQ(sink.writes().size(), 7u);
}

// The blank line that ends the first block is all that separates it from the second, and the
// upload directory is the same in both although the download paths differ.
TEST(ControlFileWriter, TwoBlocksFollowEachOtherDirectly) {
  CaptureSink sink;
  OutputLine out(&sink);
  ControlFileWriter writer(&out, kUpload);
  writer.writeArea(makeArea(7, "A", "first", "Normal", "c:\\a"));
  writer.writeArea(makeArea(8, "B", "second", "Privil", "c:\\b"));

  EXPECT_EQ(sink.bytes(),
            "FileArea 7\r\n"
            "      ACS             Normal\r\n"
            "      Desc            A              first\r\n"
            "      Download        c:\\a\r\n"
            "      Upload          d:\\max\\file\\uncheck\r\n"
            "End FileArea\r\n"
            "\r\n"
            "FileArea 8\r\n"
            "      ACS             Privil\r\n"
            "      Desc            B              second\r\n"
            "      Download        c:\\b\r\n"
            "      Upload          d:\\max\\file\\uncheck\r\n"
            "End FileArea\r\n"
            "\r\n");
}

// A case names the one line it is about, so a failure points to a single field: 0 is the FileArea
// line, 1 ACS, 2 Desc and 3 Download.
struct LineCase {
  const char* name;
  AreaDefinition area;
  size_t line;  // 0-based line of the block
  std::string expected;
};

// These strings must stay above kLineCases. Objects of one file are initialised in the order they
// are defined, and the table reads them while it is being built.
const std::string k97(97, 'd');
const std::string kTag15 = "ABCDEFGHIJKLMNO";
const std::string kTag20 = "ABCDEFGHIJKLMNOPQRST";
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The tag field is a minimum width and no separator is added. A tag of 15 or more characters
// therefore runs straight into the description, as in "ABCDEFGHIJKLMNOtext". Unlike in the boxed
// list, the description is not cut, so all 97 characters are expected, and trailing blanks stay in
// the line.
const LineCase kLineCases[] = {
    {"empty description ends in the tag field's blanks", makeArea(1, "OS2UTIL", ""), 2,
     "      Desc            OS2UTIL        "},
    {"empty description after a 15-char tag ends with the tag", makeArea(1, kTag15, ""), 2,
     "      Desc            " + kTag15},
    {"tag of exactly 15 gets no blank", makeArea(1, kTag15, "text"), 2,
     "      Desc            " + kTag15 + "text"},
    {"tag longer than 15 is whole and touches the description", makeArea(1, kTag20, "text"), 2,
     "      Desc            " + kTag20 + "text"},
    {"trailing blanks of the description are kept", makeArea(1, "T", "text   "), 2,
     "      Desc            T              text   "},
    {"97-char description is written whole", makeArea(1, "T", k97), 2,
     "      Desc            T              " + k97},
    {"control bytes and brackets pass unchanged",
     makeArea(1, "X[\x1B]",
              "a\tb\x0F"
              "c["),
     2,
     "      Desc            X[\x1B]           a\tb\x0F"
     "c["},
    {"empty access level leaves the bare label", makeArea(1, "T", "d", ""), 1,
     "      ACS             "},
    {"access level with inner blanks is verbatim", makeArea(1, "T", "d", "Normal / 1"), 1,
     "      ACS             Normal / 1"},
    {"download path is verbatim", makeArea(1, "T", "d", "L", "\\\\srv\\share dir\\"), 3,
     "      Download        \\\\srv\\share dir\\"},
    {"zero", makeArea(0, "T", "d"), 0, "FileArea 0"},
    {"negative number keeps its minus sign", makeArea(-5, "T", "d"), 0, "FileArea -5"},
    {"smallest number", makeArea(kMin, "T", "d"), 0, "FileArea -2147483648"},
    {"largest number", makeArea(kMax, "T", "d"), 0, "FileArea 2147483647"},
};

TEST(ControlFileWriter, LinesOfTheBlock) {
  for (const LineCase& c : kLineCases) {
    std::vector<std::string> lines = blockOf(c.area);
    // The count must hold before lines are picked by index, so this is an ASSERT and ends the test
    // at the first case that fails it. The blank line at the end counts as the seventh.
    ASSERT_EQ(lines.size(), 7u) << c.name;
    EXPECT_EQ(lines[c.line], c.expected) << c.name;
    // The last three lines do not depend on the area and are checked again for each case, so that
    // an odd tag or path cannot disturb them unnoticed.
    EXPECT_EQ(lines[4], "      Upload          d:\\max\\file\\uncheck") << c.name;
    EXPECT_EQ(lines[5], "End FileArea") << c.name;
    EXPECT_EQ(lines[6], "") << c.name;
  }
}

}  // namespace
}  // namespace plovix
