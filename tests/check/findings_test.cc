#include "check/findings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(Findings, ErrorsThenWarningsThenNotesEachInReadingOrder) {
  Findings findings;
  findings.add(Severity::kNote, 1, 7, "input seven");
  findings.add(Severity::kWarning, 0, 12, "settings twelve");
  findings.add(Severity::kWarning, 1, 2, "input two");
  findings.add(Severity::kWarning, Findings::kAreasFile, 1, "areas one");
  findings.add(Severity::kNote, 0, 3, "settings three");
  findings.add(Severity::kNote, 0, 3, "settings three again");
  // An include of line 40 that cannot be read, and what follows from it
  // back in the including file: the cause is read first and told first.
  findings.nameFile(2, "fileareas");
  // The last argument is the place in reading order, and it decides across files 1 and 2: 49 in
  // fileareas comes before 50 in ttick.cfg, though file 2 has the higher number.
  findings.add(Severity::kWarning, 1, 41, "after the include", 50);
  findings.add(Severity::kWarning, 2, 9, "inside the include", 49);
  findings.add(Severity::kError, 1, 40, "cannot read include", 40);
  findings.add(Severity::kError, 0, 20, "settings twenty");
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  findings.write(&out, "plovix.cfg", "ttick.cfg", "areas.toml");
  EXPECT_EQ(sink.bytes(),
            "plovix.cfg:20: error: settings twenty\n"
            "ttick.cfg:40: error: cannot read include\n"
            "plovix.cfg:12: warning: settings twelve\n"
            "ttick.cfg:2: warning: input two\n"
            "fileareas:9: warning: inside the include\n"
            "ttick.cfg:41: warning: after the include\n"
            "areas.toml:1: warning: areas one\n"
            "plovix.cfg:3: note: settings three\n"
            "plovix.cfg:3: note: settings three again\n"
            "ttick.cfg:7: note: input seven\n");
  EXPECT_EQ(findings.count(), 10u);
  // Errors and warnings count, notes do not: 2 errors and 5 warnings make 7 of the 10.
  EXPECT_EQ(findings.countNeedingAction(), 7u);
}

TEST(Findings, ShownTextIsPlainAsciiOrTheTerminalsGlyphs) {
  EXPECT_EQ(shownText("a\tb\x7F"
                      "c\x01",
                      Rendering::kInert),
            "a^Ib^?c^A");
  // 0x80 to 0x9F are the C1 controls of an 8-bit terminal.
  EXPECT_EQ(shownText("\x84", Rendering::kInert), "?");
  EXPECT_EQ(shownText("\xA0", Rendering::kInert), "\xA0");
  EXPECT_EQ(shownText("\x84", Rendering::kTerminalUtf8), "\xC3\xA4");  // CP437 0x84 is ä
}

}  // namespace
}  // namespace plovix
