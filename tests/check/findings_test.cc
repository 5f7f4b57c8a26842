#include "check/findings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(Findings, ToldSettingsFileFirstThenTheInputEachByLine) {
  Findings findings;
  findings.add(1, 7, "input seven");
  findings.add(0, 12, "settings twelve");
  findings.add(1, 2, "input two");
  findings.add(0, 3, "settings three");
  findings.add(0, 3, "settings three again");
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  findings.write(&out, "plovix.cfg", "ttick.cfg");
  EXPECT_EQ(sink.bytes(),
            "plovix.cfg:3: settings three\n"
            "plovix.cfg:3: settings three again\n"
            "plovix.cfg:12: settings twelve\n"
            "ttick.cfg:2: input two\n"
            "ttick.cfg:7: input seven\n");
}

TEST(Findings, ShownTextIsPlainAsciiOrTheTerminalsGlyphs) {
  EXPECT_EQ(shownText("a\tb\x7F" "c\x01", Rendering::kTerminalPlain), "a^Ib^?c^A");
  EXPECT_EQ(shownText("\x84", Rendering::kTerminalPlain), "\x84");
  EXPECT_EQ(shownText("\x84", Rendering::kTerminalUtf8), "\xC3\xA4");  // CP437 0x84 is ä
}

}  // namespace
}  // namespace plovix
