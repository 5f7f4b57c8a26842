// The count of FileArea blocks in an old control file: the writer's own
// files, and what a sysop's editor or another tool makes of them, in pieces
// of every size.
#include "output/control_file_blocks.h"

#include <gtest/gtest.h>

#include <string>

#include "output/control_file_writer.h"
#include "support/capture_sink.h"

namespace plovix {
namespace {

// Counts `text` handed over in pieces of `piece` bytes.
size_t countInPieces(const std::string& text, size_t piece) {
  ControlFileBlockCounter counter;
  for (size_t at = 0; at < text.size(); at += piece) counter.add(text.substr(at, piece));
  return counter.count();
}

struct BlocksCase {
  const char* name;
  std::string text;
  size_t blocks;
};

const BlocksCase kCases[] = {
    {"empty", "", 0},
    {"the writer's block, CR LF",
     "FileArea 100\r\n      ACS             Normal\r\n      Desc            A   a\r\nEnd "
     "FileArea\r\n\r\n",
     1},
    {"LF alone", "FileArea 1\nEnd FileArea\n\nFileArea 2\nEnd FileArea\n", 2},
    {"any case", "filearea 1\nFILEAREA 2\nfIlEaReA 3\n", 3},
    {"blanks and tabs before", "  FileArea 1\n\tFileArea 2\n \t \tFileArea 3\r\n", 3},
    {"a tab after the keyword", "FileArea\t7\n", 1},
    {"the keyword alone", "FileArea\nFileArea\r\n", 2},
    {"the keyword alone at the end", "FileArea 1\nFileArea", 2},
    {"no line end at the end", "FileArea 1\nFileArea 2", 2},
    {"a comment", "% FileArea 1\n;FileArea 2\n%FileArea 3\n", 0},
    {"the keyword later in a line",
     "      Desc            FileArea of mine\nEnd FileArea\nx FileArea 1\n", 0},
    {"a longer word", "FileAreas 1\nFileArea2\nFileAreaDefaults\n", 0},
    {"a shorter word", "File 1\nFileAre 2\nFileAre\n", 0},
    {"the keyword cut by a blank", "File Area 1\n", 0},
    {"a division", "FileDivisionBegin x\nFileArea 1\nFileDivisionEnd\n", 1},
    {"control bytes and a CR before",
     "\x1A\n\rFileArea 1\r\n" + std::string(1, '\0') + "FileArea 2\n", 1},
    {"blank lines between", "\n\n\r\n   \nFileArea 1\n\n", 1},
    {"a long line before", std::string(200000, 'x') + "\nFileArea 1\n", 1},
    {"a long line after the keyword", "FileArea " + std::string(200000, 'x') + "\nFileArea 2\n", 2},
};

TEST(ControlFileBlocks, CountsTheLinesThatOpenABlockInPiecesOfEverySize) {
  for (const BlocksCase& c : kCases) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{8}, size_t{9},
                         size_t{4096}, size_t{1} << 20}) {
      EXPECT_EQ(countInPieces(c.text, piece), c.blocks) << c.name << ", pieces of " << piece;
    }
  }
}

// What the writer writes is read back as one block an area, whatever its
// tag, description or paths hold.
TEST(ControlFileBlocks, CountsEachBlockTheWriterWrites) {
  for (LineEnd end : {LineEnd::kCrLf, LineEnd::kLf}) {
    CaptureSink sink;
    OutputLine out(&sink, Rendering::kRaw, end);
    ControlFileWriter writer(&out, "FileArea d:\\up");
    for (int i = 0; i < 300; ++i) {
      AreaDefinition area;
      area.number = 100 + i;
      area.tag = i % 2 == 0 ? "FileArea" : "TAG";
      // A description holds no line feed; a CR stays inside its line.
      area.description = "FileArea\rFileArea " + std::to_string(i);
      area.accessLevel = "FileArea";
      area.downloadPath = "FileArea";
      writer.writeArea(area);
    }
    std::string text = sink.bytes();
    for (size_t piece : {size_t{1}, size_t{5}, size_t{64 * 1024}}) {
      EXPECT_EQ(countInPieces(text, piece), 300u) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace plovix
