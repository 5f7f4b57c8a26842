#include "text/output_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(OutputLine, EachLineGoesOutInOneWriteWithCrLf) {
  CaptureSink sink;
  OutputLine out(&sink);
  out.writeLine("first");
  out.writeLine("");
  out.writeLine(std::string("a\0b", 3));

  std::vector<std::string> expected = {"first\r\n", "\r\n", std::string("a\0b\r\n", 5)};
  EXPECT_EQ(sink.writes(), expected);
  EXPECT_TRUE(out.failure().ok());
}

TEST(OutputLine, RemembersAFailedWrite) {
  CaptureSink sink;
  OutputLine out(&sink);
  out.writeLine("fine");
  EXPECT_TRUE(out.failure().ok());

  sink.setFailing(true);
  out.writeLine("refused");
  EXPECT_FALSE(out.failure().ok());

  // Later writes go on, and the failure stays on record.
  sink.setFailing(false);
  out.writeLine("after");
  EXPECT_FALSE(out.failure().ok());
  EXPECT_EQ(sink.writes().size(), 3u);
}

// Gathered lines go out in blocks of whole lines, in their order with bytes
// written as they are; a failed block is on record; the rest goes out at
// flush() or at the end.
TEST(OutputLine, GatheredLinesGoOutInBlocksOfWholeLines) {
  CaptureSink sink;
  std::string expected;
  {
    OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
    out.gatherLines();
    for (int i = 0; i < 20000; ++i) {
      std::string line = "finding " + std::to_string(i);
      out.writeLine(line);
      expected += line + "\n";
    }
    out.writeBytes("kept\n");
    expected += "kept\n";
    out.writeLine("last");
    expected += "last\n";
    EXPECT_TRUE(out.failure().ok());
  }
  std::string joined;
  for (const std::string& write : sink.writes()) {
    EXPECT_LE(write.size(), kKeptLineRoom);
    EXPECT_EQ(write.back(), '\n');
    joined += write;
  }
  EXPECT_EQ(joined, expected);
  EXPECT_LT(sink.writes().size(), 20u);

  CaptureSink failing;
  OutputLine out(&failing, Rendering::kRaw, LineEnd::kLf);
  out.gatherLines();
  out.writeLine("refused");
  failing.setFailing(true);
  out.flush();
  EXPECT_FALSE(out.failure().ok());
}

TEST(OutputLine, NullSinkDiscardsWithoutFailing) {
  OutputLine out(nullptr, Rendering::kTerminalUtf8);
  out.writeLine("\xC9\xCD\xBB");
  out.writeLine("");
  EXPECT_TRUE(out.failure().ok());
}

struct RenderCase {
  const char* name;
  Rendering rendering;
  std::string line;
  std::string expected;  // without the line end
};

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

const RenderCase kRenderCases[] = {
    {"raw passes every byte", Rendering::kRaw, allBytes(), allBytes()},
    {"utf8: top left corner", Rendering::kTerminalUtf8, "\xC9", "\xE2\x95\x94"},
    {"utf8: printable ASCII unchanged", Rendering::kTerminalUtf8, "Nr. [x] ~", "Nr. [x] ~"},
    {"utf8: escape sequence made visible", Rendering::kTerminalUtf8, "\x1B[2J", "\xE2\x86\x90[2J"},
    {"utf8: tab kept", Rendering::kTerminalUtf8, "a\tb", "a\tb"},
    {"utf8: CR and LF inside a line are glyphs", Rendering::kTerminalUtf8, "a\r\nb",
     "a\xE2\x99\xAA\xE2\x97\x99"
     "b"},
    {"utf8: NUL shows as a blank", Rendering::kTerminalUtf8, std::string("a\0b", 3), "a b"},
    {"utf8: DEL is the house", Rendering::kTerminalUtf8, "\x7F", "\xE2\x8C\x82"},
    {"utf8: two-byte forms", Rendering::kTerminalUtf8, "\x80\xE1\xFF", "\xC3\x87\xC3\x9F\xC2\xA0"},
    {"inert: high bytes raw", Rendering::kInert, "\xC9\xCD\xA0\xFF", "\xC9\xCD\xA0\xFF"},
    {"inert: C1 bytes as question marks", Rendering::kInert,
     "\x80\x9B"
     "2J\x9F",
     "??2J?"},
    {"plain: escape sequence defused", Rendering::kInert, "\x1B[2J", "?[2J"},
    {"plain: control bytes and DEL as question marks", Rendering::kInert,
     std::string("\0\x01\r\n\x1F\x7F", 6), "??????"},
    {"plain: tab kept", Rendering::kInert, "a\tb", "a\tb"},
};

TEST(OutputLine, Renderings) {
  for (const RenderCase& c : kRenderCases) {
    CaptureSink sink;
    OutputLine out(&sink, c.rendering);
    out.writeLine(c.line);
    ASSERT_EQ(sink.writes().size(), 1u) << c.name;
    // The line end is never rendered: the terminal gets a real CR LF.
    EXPECT_EQ(sink.writes()[0], c.expected + "\r\n") << c.name;
  }
}

struct LineEndCase {
  const char* name;
  Rendering rendering;
  LineEnd lineEnd;
  std::string line;
  std::string expected;  // the one write, line end included
};

const LineEndCase kLineEndCases[] = {
    {"raw, LF alone", Rendering::kRaw, LineEnd::kLf,
     "a\xC9"
     "b",
     "a\xC9"
     "b\n"},
    {"raw, empty line is LF alone", Rendering::kRaw, LineEnd::kLf, "", "\n"},
    {"raw, CR inside the line stays", Rendering::kRaw, LineEnd::kLf, "a\rb", "a\rb\n"},
    {"raw, CR LF asked for", Rendering::kRaw, LineEnd::kCrLf, "a", "a\r\n"},
    {"utf8 terminal, LF alone", Rendering::kTerminalUtf8, LineEnd::kLf, "\xC9", "\xE2\x95\x94\n"},
    {"plain terminal, LF alone", Rendering::kInert, LineEnd::kLf, "\x1B", "?\n"},
};

TEST(OutputLine, LineEnds) {
  for (const LineEndCase& c : kLineEndCases) {
    CaptureSink sink;
    OutputLine out(&sink, c.rendering, c.lineEnd);
    out.writeLine(c.line);
    // A line rendered in place ends the same way.
    out.startLine()->append(c.line);
    out.endLine();
    std::vector<std::string> expected = {c.expected, c.expected};
    EXPECT_EQ(sink.writes(), expected) << c.name;
  }
}

// A sink with a buffer of its own, as a staged file has: the room it hands
// out, grown on demand, and the bytes filled into it.
class BufferSink : public ByteSink {
 public:
  Status write(const char* data, size_t size) override {
    ++writes;
    bytes.append(data, size);
    return Status();
  }
  char* room(size_t size) override {
    room_.resize(size);
    asked.push_back(size);
    return &room_[0];
  }
  Status filled(const char* end) override {
    bytes.append(room_.data(), static_cast<size_t>(end - room_.data()));
    return Status();
  }

  std::string bytes;
  std::vector<size_t> asked;
  int writes = 0;

 private:
  std::string room_;
};

// Lines rendered into room() reach a sink with a buffer at once and in
// place; a sink without one gets each line in its own write, rendered for
// its screen as writeLine would render it.
TEST(OutputLine, RoomTakesWholeLinesForEverySink) {
  const std::string lines[] = {"\xC9 first", "", "third \x1B"};
  for (LineEnd lineEnd : {LineEnd::kCrLf, LineEnd::kLf}) {
    for (Rendering rendering : {Rendering::kRaw, Rendering::kTerminalUtf8, Rendering::kInert}) {
      CaptureSink byLine;
      OutputLine expected(&byLine, rendering, lineEnd);
      for (const std::string& line : lines) expected.writeLine(line);

      BufferSink buffered;
      CaptureSink unbuffered;
      for (ByteSink* sink :
           {static_cast<ByteSink*>(&buffered), static_cast<ByteSink*>(&unbuffered)}) {
        OutputLine out(sink, rendering, lineEnd);
        char* at = out.room(64);
        for (const std::string& line : lines) {
          at = std::copy(line.begin(), line.end(), at);
          at = std::copy(out.lineEnd().begin(), out.lineEnd().end(), at);
        }
        out.finish(at);
        EXPECT_TRUE(out.failure().ok());
      }
      std::string name = std::to_string(static_cast<int>(rendering)) + "/" +
                         std::to_string(static_cast<int>(lineEnd));
      EXPECT_EQ(unbuffered.writes(), byLine.writes()) << name;
      if (rendering == Rendering::kRaw) {
        // In place: the room asked for once, no write.
        EXPECT_EQ(buffered.bytes, byLine.bytes()) << name;
        EXPECT_EQ(buffered.asked, std::vector<size_t>{64}) << name;
        EXPECT_EQ(buffered.writes, 0) << name;
      } else {
        // A terminal never gets raw bytes from the buffer.
        EXPECT_TRUE(buffered.asked.empty()) << name;
        EXPECT_EQ(buffered.bytes, byLine.bytes()) << name;
      }
    }
  }
}

// A writer that ends its lines itself (the areas file) ends them with a
// line feed; a terminal shows them with its own line end, and nothing of a
// line is taken for one.
TEST(OutputLine, RoomLinesEndedByALineFeedKeepEveryByte) {
  const std::string lines[] = {"name = \"x\"", "", "types = []"};
  for (Rendering rendering : {Rendering::kRaw, Rendering::kTerminalUtf8, Rendering::kInert}) {
    CaptureSink byLine;
    OutputLine expected(&byLine, rendering, LineEnd::kCrLf);
    for (const std::string& line : lines) expected.writeLine(line);

    CaptureSink unbuffered;
    OutputLine out(&unbuffered, rendering, LineEnd::kCrLf);
    char* at = out.room(64);
    for (const std::string& line : lines) {
      at = std::copy(line.begin(), line.end(), at);
      *at++ = '\n';
    }
    out.finish(at);
    EXPECT_EQ(unbuffered.writes(), byLine.writes()) << static_cast<int>(rendering);
  }
}

TEST(OutputLine, TerminalRenderingsLeaveNoControlByteButTab) {
  const Rendering kTerminals[] = {Rendering::kTerminalUtf8, Rendering::kInert};
  for (Rendering rendering : kTerminals) {
    CaptureSink sink;
    OutputLine out(&sink, rendering);
    out.writeLine(allBytes());
    std::string body = sink.bytes().substr(0, sink.bytes().size() - 2);
    for (char c : body) {
      unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte == '\t' || (byte >= 0x20 && byte != 0x7F))
          << "rendering " << static_cast<int>(rendering) << " byte 0x" << std::hex
          << static_cast<int>(byte);
    }
  }
}

}  // namespace
}  // namespace plovix
