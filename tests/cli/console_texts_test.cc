/*
 * Calls the console text functions one at a time on an OutputLine over a CaptureSink and compares
 * what arrives byte for byte: banner, usage, error messages and status block. The sink keeps
 * writes apart, so the tests pin the number of writes as well as the text. Expected box drawing is
 * spelled with readable characters and passed through boxText, which gives one byte per column, so
 * byte counts stand for screen widths. Messages and status names come from tables whose name field
 * labels a failing row. Every row gets a fresh sink, so no row depends on another.
 */
#include "cli/console_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(ConsoleTexts, BannerIsSevenLinesOf79Columns) {
  CaptureSink sink;
  OutputLine out(&sink);
  console::showBanner(&out);

  // The frame characters take several bytes each in UTF-8, so these literals are longer than 79
  // bytes. Only their boxText form can be measured with size().
  const char* const kBanner[] = {
      "╔════════╤═════════════════════════════════════════════════════╤══════════════╗",
      "║ Plovix │ Konverter TTick.CFG -> Filearea.CTL / Filearea.MEC  │  Version1.3  ║",
      "╟────────┴────────────────────────────────────────────┬────────┘  13.08.1995  ║",
      "║ Plovix erstellt aus einer TTick-Konfiguration eine  │ Plovix-Team, s. README║",
      "║ FILEAREA.CTL fuer Maximus und ein passendes MECCA-  ├───────────────────────╢",
      "║ File als Arealiste. Fuer verwoehnte Augen!          │       FREEWARE!       ║",
      "╚═════════════════════════════════════════════════════╧═══════════════════════╝",
  };
  // Has to end the test on failure, because the loop indexes writes() up to 6.
  ASSERT_EQ(sink.writes().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    EXPECT_EQ(sink.writes()[i], boxText(kBanner[i]) + "\r\n") << "banner line " << i + 1;
    EXPECT_EQ(sink.writes()[i].size(), 79u + 2) << "banner line " << i + 1;
  }
}

TEST(ConsoleTexts, UsageText) {
  CaptureSink sink;
  OutputLine out(&sink);
  console::showUsage(&out);

  EXPECT_EQ(sink.bytes(),
            "Eine Konfigurationsdatei kann als Parameter uebergeben\r\n"
            "werden, sonst wird die Datei plovix.cfg im aktuellen\r\n"
            "Verzeichnis erwartet.\r\n");
  EXPECT_EQ(sink.writes().size(), 3u);
}

using MessageFn = void (*)(OutputLine*, std::string_view);

// One row: show is called with fileName, and expected is the resulting line without its CR LF,
// which the test adds.
struct MessageCase {
  const char* name;
  MessageFn show;
  std::string fileName;
  std::string expected;
};

// An empty name is put in as it is, so the blanks around it stay: two between "Eingabedatei" and
// "nicht", one at the end of "config file ". The last row needs byte 0xBA to come out as the same
// single byte. The blank after \xBA also ends the hex escape; a hex digit there would be read as
// part of it.
const MessageCase kMessages[] = {
    {"settings file", console::showSettingsError, "my.cfg", "Cannot open config file my.cfg"},
    {"settings file, empty name", console::showSettingsError, "", "Cannot open config file "},
    {"input", console::showInputError, "ttick.cfg", "Kann Eingabedatei ttick.cfg nicht oeffnen!"},
    {"input, empty name", console::showInputError, "", "Kann Eingabedatei  nicht oeffnen!"},
    {"output", console::showOutputError, "x:\\no\\netfile.ctl",
     "Kann Ausgabedatei x:\\no\\netfile.ctl nicht oeffnen!"},
    {"output, empty name", console::showOutputError, "", "Kann Ausgabedatei  nicht oeffnen!"},
    {"settings read", console::showSettingsReadError, "plovix.cfg",
     "Cannot read config file plovix.cfg"},
    {"input read", console::showInputReadError, "ttick.cfg",
     "Kann Eingabedatei ttick.cfg nicht lesen!"},
    {"output write", console::showOutputWriteError, "/dev/full",
     "Kann Ausgabedatei /dev/full nicht schreiben!"},
    {"name with blanks and box bytes unchanged", console::showInputError, "a b\xBA",
     "Kann Eingabedatei a b\xBA nicht oeffnen!"},
};

TEST(ConsoleTexts, MessagesAreOneLineEach) {
  for (const MessageCase& c : kMessages) {
    CaptureSink sink;
    OutputLine out(&sink);
    c.show(&out, c.fileName);
    ASSERT_EQ(sink.writes().size(), 1u) << c.name;
    EXPECT_EQ(sink.writes()[0], c.expected + "\r\n") << c.name;
  }
}

TEST(ConsoleTexts, StatusBlockOfARun) {
  CaptureSink sink;
  OutputLine out(&sink);
  console::showStatusTop(&out);
  console::showStatusLine(&out, StatusFile::kInput, "ttick.cfg");
  console::showStatusLine(&out, StatusFile::kControlFile, "netfile.ctl");
  console::showStatusLine(&out, StatusFile::kMeccaList, "filearea.mec");
  console::showStatusLine(&out, StatusFile::kAsciiList, "CON");
  console::showStatusBottom(&out);

  std::vector<std::string> expected;
  // The name field is 60 columns wide: ttick.cfg takes 9 and 51 blanks fill it, then one more
  // blank stands before the frame.
  for (const char* line : {
           "╓─────────────────────────────────────────────────────────────────────────────╖",
           "║ TTick-Eingabe: ttick.cfg                                                    ║",
           "║ CTL-Ausgabe:   netfile.ctl                                                  ║",
           "║ MECCA-Ausgabe: filearea.mec                                                 ║",
           "║ ASCII-Ausgabe: CON                                                          ║",
           "╙─────────────────────────────────────────────────────────────────────────────╜",
           "",
       }) {
    expected.push_back(boxText(line));
  }
  EXPECT_EQ(sink.bytes(), withLineEnds(expected));
  // Six calls give seven writes, because showStatusBottom sends an empty line after the lower
  // frame.
  EXPECT_EQ(sink.writes().size(), 7u);
}

struct StatusNameCase {
  const char* name;
  StatusFile file;
  std::string fileName;
  std::string expected;
};

// Names on either side of the field width. Frame 1, label with its blanks 16, name 60, blank 1 and
// frame 1 make 79 columns; one more character makes 80.
const std::string k60(60, 'n');
const std::string k61(61, 'm');
// These three strings must stay above kStatusNames. Objects at namespace scope are initialized in
// the order of their definition within a file, and the table copies them.
const std::string kV = boxText("║");

const StatusNameCase kStatusNames[] = {
    {"empty name is 60 blanks", StatusFile::kInput, "",
     kV + " TTick-Eingabe: " + std::string(60, ' ') + " " + kV},
    {"60-char name fills the field, 79 columns", StatusFile::kControlFile, k60,
     kV + " CTL-Ausgabe:   " + k60 + " " + kV},
    {"61-char name is whole, 80 columns", StatusFile::kMeccaList, k61,
     kV + " MECCA-Ausgabe: " + k61 + " " + kV},
    {"long name with blanks is whole", StatusFile::kAsciiList, k61 + " x",
     kV + " ASCII-Ausgabe: " + k61 + " x " + kV},
};

TEST(ConsoleTexts, StatusNameField) {
  for (const StatusNameCase& c : kStatusNames) {
    CaptureSink sink;
    OutputLine out(&sink);
    console::showStatusLine(&out, c.file, c.fileName);
    // The expected strings carry no CR LF, so they are compared with lines() and not with
    // writes().
    std::vector<std::string> lines = sink.lines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.expected) << c.name;
  }
}

}  // namespace
}  // namespace plovix
