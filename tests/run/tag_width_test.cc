// The lists' tag column as tagwidth sets it, end to end with the built
// program: the box stays 79 columns in both lists, the rules' column marks
// stand over the separators, the heading is padded to the column, the
// description is cut to what the column leaves, a longer tag still pushes
// its row out, and the control file and the areas file do not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

constexpr unsigned char kVerticalBar = 0xB3;  // the single vertical of the separators

// The lines of `text`, each without its CR LF.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// What a MECCA line shows: its tokens gone, "[[" one bracket.
std::string meccaScreen(const std::string& line) {
  std::string shown;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '[') {
      shown.push_back(line[i]);
    } else if (i + 1 < line.size() && line[i + 1] == '[') {
      shown.push_back('[');
      ++i;
    } else {
      i = line.find(']', i);
    }
  }
  return shown;
}

// The areas: tags up to the widest column, one longer than any, and a
// description longer than every description column.
constexpr size_t kTagLengths[] = {3, 13, 18, 40, 41};
const std::string kLongDescription =
    "Sixty-six characters and more of a description that no column holds whole, at all";

std::string input() {
  return "Area OS2 /f/os2/ Short\n"
         "Area RETRONET.DOCS /f/retro/ Retro computing documents\n"
         "Area AGN_ANSI_ART_PACKS /f/agn/ " +
         kLongDescription + "\n" + "Area " + std::string(40, 'T') + " /f/t/ Forty\n" + "Area " +
         std::string(41, 'L') + " /f/l/ Longer than any column\n";
}

struct Written {
  std::string control;
  std::string areas;
  std::vector<std::string> ascii;
  std::vector<std::string> mecca;  // as shown
};

Written runWithTagWidth(const std::string& line) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg",
                "fileareactl a.ctl\nmeccalist a.mec\nasciilist a.txt\nngareas areas.toml\n" + line);
  dir.writeFile("ttick.cfg", input());
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 0) << line << run.err;
  Written written;
  written.control = dir.readFile("a.ctl").value_or("");
  written.areas = dir.readFile("areas.toml").value_or("");
  written.ascii = linesOf(dir.readFile("a.txt").value_or(""));
  for (const std::string& mecca : linesOf(dir.readFile("a.mec").value_or(""))) {
    written.mecca.push_back(meccaScreen(mecca));
  }
  return written;
}

TEST(TagWidth, BoxStays79ColumnsWithItsMarksOverTheSeparators) {
  const Written classic = runWithTagWidth("");
  for (size_t width : {12, 16, 20, 40}) {
    std::string name = "tagwidth " + std::to_string(width);
    const Written written = runWithTagWidth(name + "\n");
    ASSERT_EQ(written.ascii.size(), 5u + 5u + 3u) << name;
    EXPECT_EQ(written.mecca, written.ascii) << name << ": the MECCA list shows the ASCII list";
    const size_t separators[] = {6, width + 9};
    for (size_t i = 0; i < written.ascii.size(); ++i) {
      const std::string& line = written.ascii[i];
      bool row = i >= 5 && i < 10;
      bool pushed = row && kTagLengths[i - 5] > width;
      if (pushed) continue;
      EXPECT_EQ(line.size(), 79u) << name << ", line " << i << ": " << line;
      // The rules (lines 3, 5 and the footer's first) and the headings and
      // rows: their marks and separators in the same two columns.
      if (i == 0 || i == 1 || i >= 11) continue;
      for (size_t column : separators) {
        unsigned char mark = static_cast<unsigned char>(line[column]);
        bool expected = (i == 2 && mark == 0xD1) || (i == 4 && mark == 0xC5) ||
                        (i == 10 && mark == 0xCF) || ((i == 3 || row) && mark == kVerticalBar);
        EXPECT_TRUE(expected) << name << ", line " << i << ", column " << column << ": " << line;
      }
    }
    // The heading keeps its text, padded to the column.
    EXPECT_EQ(written.ascii[3].substr(8, width + 2),
              "Areatag" + std::string(width - 7 + 1, ' ') + static_cast<char>(kVerticalBar))
        << name;
    // The description is cut to the columns the tag leaves, right where the
    // tag's row pushes it.
    size_t start = std::max<size_t>(width, 18) + 11;
    EXPECT_EQ(written.ascii[7].substr(start, 66 - width + 2),
              kLongDescription.substr(0, 66 - width) + " \xBA")
        << name;
    // A tag longer than the column pushes its row out by the excess.
    EXPECT_EQ(written.ascii[9].size(), 79u + 41 - width) << name;
    // The control file and the areas file know no tag column.
    EXPECT_EQ(written.control, classic.control) << name;
    EXPECT_EQ(written.areas, classic.areas) << name;
  }
}

// tagwidth 12, a value outside the range and no key at all draw the same
// lists.
TEST(TagWidth, ClassicWidthWhenTheValueIsNoWidth) {
  const Written classic = runWithTagWidth("");
  for (const char* line : {"tagwidth 12\n", "tagwidth 41\n", "tagwidth +16\n", "tagwidth 16x\n"}) {
    EXPECT_EQ(runWithTagWidth(line).ascii, classic.ascii) << line;
  }
  EXPECT_EQ(runWithTagWidth("tagwidth 016\n").ascii, runWithTagWidth("tagwidth 16\n").ascii);
}

}  // namespace
}  // namespace plovix
