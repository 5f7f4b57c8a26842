/*
 * Checks the console wording byte for byte: banner, usage text, one-line error messages and the
 * status block around a run's file names. Each test hands the console functions an OutputLine that
 * writes into a CaptureSink, then compares what the sink recorded with tables kept here. Box
 * drawing is spelled out readably in the tables and passed through boxText, which leaves one byte
 * per character, so a string's size is also its width in columns. Fresh sinks per case keep the
 * write counts independent.
 */
#include "run/console_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/capture_sink.h"

namespace plovix {
namespace {

TEST(ConsoleTexts, BannerIsSevenLinesOf79ColumnsInEitherLanguage) {
  // Pairs a language with its whole banner, without line ends; the loop adds them.
  struct Case {
    Language language;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {Language::kGerman,
       {
           "╔════════╤═════════════════════════════════════════════════════╤══════════════╗",
           "║ Plovix │ Konverter TTick.CFG -> Filearea.CTL / Filearea.MEC  │  Version1.3  ║",
           "╟────────┴────────────────────────────────────────────┬────────┘  13.08.1995  ║",
           "║ Plovix erstellt aus einer TTick-Konfiguration eine  │ Plovix-Team, s. README║",
           "║ FILEAREA.CTL fuer Maximus und ein passendes MECCA-  ├───────────────────────╢",
           "║ File als Arealiste. Fuer verwoehnte Augen!          │       FREEWARE!       ║",
           "╚═════════════════════════════════════════════════════╧═══════════════════════╝",
       }},
      {Language::kEnglish,
       {
           "╔════════╤═════════════════════════════════════════════════════╤══════════════╗",
           "║ Plovix │ Converter TTick.CFG -> Filearea.CTL / Filearea.MEC  │  Version1.3  ║",
           "╟────────┴────────────────────────────────────────────┬────────┘  13.08.1995  ║",
           "║ Plovix turns a TTick configuration into a           │ Contact: see README   ║",
           "║ FILEAREA.CTL for Maximus and a matching MECCA       ├───────────────────────╢",
           "║ file as the area list. For discerning eyes!         │       FREEWARE!       ║",
           "╚═════════════════════════════════════════════════════╧═══════════════════════╝",
       }},
  };
  for (const Case& c : cases) {
    CaptureSink sink;
    OutputLine out(&sink);
    console::showBanner(&out, c.language);
    // Must stay an ASSERT: the loop below indexes seven writes, and ending the test here keeps it
    // from reading past the end when fewer arrive.
    ASSERT_EQ(sink.writes().size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(sink.writes()[i], boxText(c.lines[i]) + "\r\n") << "banner line " << i + 1;
      // Not implied by the comparison above, which would also pass if the table and the banner
      // were both a column off. 79 columns plus the two bytes of CR LF make 81.
      EXPECT_EQ(sink.writes()[i].size(), 79u + 2) << "banner line " << i + 1;
    }
  }
}

TEST(ConsoleTexts, UsageText) {
  CaptureSink sink;
  OutputLine out(&sink);
  console::showUsage(&out);

  // The comparison of the joined bytes fixes the text, and the count after it fixes that each line
  // goes out as a write of its own.
  EXPECT_EQ(sink.bytes(),
            "Eine Konfigurationsdatei kann als Parameter uebergeben\r\n"
            "werden, sonst wird die Datei plovix.cfg im aktuellen\r\n"
            "Verzeichnis erwartet.\r\n");
  EXPECT_EQ(sink.writes().size(), 3u);
}

using MessageFn = void (*)(OutputLine*, std::string_view, Language);

// The settings file's messages are English in either language, as the
// classic program had them.
void settingsError(OutputLine* out, std::string_view name, Language) {
  // The unnamed Language parameter exists only to match MessageFn, so that the table can hold this
  // function beside those that do take a language.
  console::showSettingsError(out, name);
}
void settingsReadError(OutputLine* out, std::string_view name, Language) {
  console::showSettingsReadError(out, name);
}

// One call and its result. The expected text leaves out the line end, which the test appends.
// Language comes last because of its default: rows that leave it out run in German.
struct MessageCase {
  const char* name;
  MessageFn show;
  std::string fileName;
  std::string expected;
  Language language = Language::kGerman;
};

// The file name goes into the message unchanged, even when empty: the German text then keeps the
// blanks of both sides, two in a row, and the English settings text ends in a blank.
const MessageCase kMessages[] = {
    {"settings file", settingsError, "my.cfg", "Cannot open config file my.cfg"},
    {"settings file, empty name", settingsError, "", "Cannot open config file "},
    {"input", console::showInputError, "ttick.cfg", "Kann Eingabedatei ttick.cfg nicht oeffnen!"},
    {"input, empty name", console::showInputError, "", "Kann Eingabedatei  nicht oeffnen!"},
    {"output", console::showOutputError, "x:\\no\\netfile.ctl",
     "Kann Ausgabedatei x:\\no\\netfile.ctl nicht oeffnen!"},
    {"output, empty name", console::showOutputError, "", "Kann Ausgabedatei  nicht oeffnen!"},
    {"settings read", settingsReadError, "plovix.cfg", "Cannot read config file plovix.cfg"},
    {"input read", console::showInputReadError, "ttick.cfg",
     "Kann Eingabedatei ttick.cfg nicht lesen!"},
    {"output write", console::showOutputWriteError, "/dev/full",
     "Kann Ausgabedatei /dev/full nicht schreiben!"},
    {"name with blanks and box bytes unchanged", console::showInputError, "a b\xBA",
     "Kann Eingabedatei a b\xBA nicht oeffnen!"},
    {"English settings file", settingsError, "my.cfg", "Cannot open config file my.cfg",
     Language::kEnglish},
    {"English input", console::showInputError, "ttick.cfg", "Cannot open input file ttick.cfg",
     Language::kEnglish},
    {"English output", console::showOutputError, "netfile.ctl",
     "Cannot open output file netfile.ctl", Language::kEnglish},
    {"English input read", console::showInputReadError, "ttick.cfg",
     "Cannot read input file ttick.cfg", Language::kEnglish},
    {"English output write", console::showOutputWriteError, "/dev/full",
     "Cannot write output file /dev/full", Language::kEnglish},
};

TEST(ConsoleTexts, MessagesAreOneLineEach) {
  for (const MessageCase& c : kMessages) {
    CaptureSink sink;
    OutputLine out(&sink);
    c.show(&out, c.fileName, c.language);
    // One write means that text and line end go out together, not as two pieces.
    ASSERT_EQ(sink.writes().size(), 1u) << c.name;
    EXPECT_EQ(sink.writes()[0], c.expected + "\r\n") << c.name;
  }
}

TEST(ConsoleTexts, StatusBlockOfARun) {
  CaptureSink sink;
  OutputLine out(&sink);
  console::showStatusTop(&out);
  console::showStatusLine(&out, StatusFile::kInput, "ttick.cfg", Language::kGerman);
  console::showStatusLine(&out, StatusFile::kControlFile, "netfile.ctl", Language::kGerman);
  console::showStatusLine(&out, StatusFile::kMeccaList, "filearea.mec", Language::kGerman);
  console::showStatusLine(&out, StatusFile::kAsciiList, "CON", Language::kGerman);
  console::showStatusBottom(&out);

  // The closing call accounts for the last two entries, the bottom rule and an empty line, so four
  // files give 1 + 4 + 2 = 7 writes.
  std::vector<std::string> expected;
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
  EXPECT_EQ(sink.writes().size(), 7u);
}

TEST(ConsoleTexts, EnglishStatusLabelsKeepTheNameColumn) {
  struct Case {
    // Holds only the left part of the line, up to the end of the name; the padding and right
    // border are covered by the width check.
    StatusFile file;
    const char* expected;
  };
  // Labels are padded to 15 characters, so the name starts at the same column in every row: "TTick
  // input:" is 12 and takes 3 blanks, "MECCA output:" is 13 and takes 2. The German labels fill
  // the same 15.
  const Case cases[] = {
      {StatusFile::kInput, "║ TTick input:   ttick.cfg"},
      {StatusFile::kHuskyInput, "║ Husky input:   ttick.cfg"},
      {StatusFile::kControlFile, "║ CTL output:    ttick.cfg"},
      {StatusFile::kMeccaList, "║ MECCA output:  ttick.cfg"},
      {StatusFile::kAsciiList, "║ ASCII output:  ttick.cfg"},
      {StatusFile::kAreasFile, "║ TOML output:   ttick.cfg"},
  };
  for (const Case& c : cases) {
    CaptureSink sink;
    OutputLine out(&sink);
    console::showStatusLine(&out, c.file, "ttick.cfg", Language::kEnglish);
    // at() throws when nothing was written, which fails the test instead of reading a line that
    // isn't there.
    std::string line = sink.lines().at(0);
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(line.rfind(boxText(c.expected), 0), 0u) << c.expected;
    EXPECT_EQ(line.size(), 79u) << c.expected;
  }
}

struct StatusNameCase {
  const char* name;
  StatusFile file;
  std::string fileName;
  std::string expected;
};

// The two lengths on either side of the 60-character name field. These strings and kV have to be
// defined above kStatusNames, since globals of one source file are initialized in the order they
// are written.
const std::string k60(60, 'n');
const std::string k61(61, 'm');
const std::string kV = boxText("║");

// Border, 16 characters of label with its blanks, 60 of name, a blank and a border make 79. A
// longer name is neither cut nor wrapped but pushes the right border out: 61 characters give 80
// columns, and the last row's 63 give 82.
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
    console::showStatusLine(&out, c.file, c.fileName, Language::kGerman);
    std::vector<std::string> lines = sink.lines();
    // Guards the index below and shows that an overlong name still takes a single line.
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0], c.expected) << c.name;
  }
}

}  // namespace
}  // namespace plovix
