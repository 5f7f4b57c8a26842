/*
 * Checks the area list written with bracketed display tokens: colours, a per-row access guard, and
 * the escaping of tag and description. Rows go from makeArea through the writer into a
 * CaptureSink, and rowOf or escapeDescription picks out the part a table case compares. The last
 * tests feed the same areas to AsciiListWriter as well: screenForm strips the tokens from a line,
 * and what remains must equal the plain list's line with its control bytes blanked. Field widths
 * therefore count the characters of the source text, never tokens or doubled brackets.
 */
#include "output/mecca_list_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "output/ascii_list_writer.h"
#include "support/capture_sink.h"

namespace plovix {
namespace {

AreaDefinition makeArea(std::string accessLevel, int64_t number, std::string tag,
                        std::string description) {
  AreaDefinition area;
  area.accessLevel = std::move(accessLevel);
  area.number = number;
  area.tag = std::move(tag);
  area.description = std::move(description);
  area.downloadPath = "c:\\files";  // never shown in the list
  return area;
}

// One letter a colour makes it visible in a row where each text lands: B at the line start and
// before borders, T around headings and the footer text, N before the number, G before the tag, D
// before the description. kBlue fills the same positions with realistic texts.
const ColourSettings kShort{"B", "T", "N", "G", "D"};
const ColourSettings kBlue{"white on blue", "yellow on blue", "cyan on blue", "green on blue",
                           "gray on blue"};

// The writer gets the colours by pointer and lives only for this one statement, so a reference to
// a table entry or constant is enough. A row is one write here too, however many tokens it holds.
std::string rowOf(const AreaDefinition& area, const ColourSettings& colours) {
  CaptureSink sink;
  OutputLine out(&sink);
  MeccaListWriter(&out, &colours, Language::kGerman).writeArea(area);
  EXPECT_EQ(sink.writes().size(), 1u);
  std::vector<std::string> lines = sink.lines();
  return lines.empty() ? std::string() : lines[0];
}

// [save] opens the first line only and [load] closes the last one only. Each line sets the border
// colour again, and each heading text is followed by a return to it.
TEST(MeccaListWriter, HeaderAndFooterCarryTheirTokens) {
  CaptureSink sink;
  OutputLine out(&sink);
  MeccaListWriter writer(&out, &kShort, Language::kGerman);
  writer.begin();
  writer.end();

  // Adjacent literals join, so the commas separate the lines: eight entries, five of header and
  // three of footer.
  const char* const expected[] = {
      "[save][B][cleol]"
      "╔═════════════════════════════════════════════════════════════════════════════╗",
      "[B][cleol]║                                  [T]Fileareas[B]                                "
      "  ║",
      "[B][cleol]╠═════╤══════════════╤════════════════════════════════════════════════════════╣",
      "[B][cleol]║ [T]Nr.[B] │ [T]Areatag[B]      │ [T]Beschreibung[B]                             "
      "              ║",
      "[B][cleol]╟─────┼──────────────┼────────────────────────────────────────────────────────╢",
      "[B][cleol]╠═════╧══════════════╧════════════════════════════════════════════════════════╣",
      "[B][cleol]║                                         [T]Erstellt mit Plovix 1.3 - "
      "Freeware![B] ║",
      "[B][cleol]╚═════════════════════════════════════════════════════════════════════════════╝["
      "load]",
  };
  std::vector<std::string> lines;
  for (const char* line : expected) lines.push_back(boxText(line));
  EXPECT_EQ(sink.bytes(), withLineEnds(lines));
  EXPECT_EQ(sink.writes().size(), 8u);
}

TEST(MeccaListWriter, DocumentedHeaderLineAndRow) {
  CaptureSink sink;
  OutputLine out(&sink);
  MeccaListWriter writer(&out, &kBlue, Language::kGerman);
  writer.begin();
  writer.writeArea(makeArea("Member", 100, "OS2UTIL", "Tools [OS/2] and more"));

  std::vector<std::string> lines = sink.lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[1], boxText("[white on blue][cleol]║                                  [yellow on "
                              "blue]Fileareas[white on blue]                                  ║"));
  // The "[" of "[OS/2]" is doubled but still counts as one column: the description has 21
  // characters and is followed by 33 blanks.
  EXPECT_EQ(lines[5],
            boxText("[GE Member][white on blue][cleol]║[cyan on blue] 100 [white on blue]│ [green "
                    "on blue]OS2UTIL     [white on blue] │ [gray on blue]Tools [[OS/2] and more    "
                    "                             [white on blue] ║"));
}

struct RowCase {
  const char* name;
  ColourSettings colours;
  AreaDefinition area;
  std::string expected;  // box glyphs written readably
};

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// Pipes in both fields: in the tag, in the description up to position 53 and
// past position 54, where the column is cut.
const std::string kPipeDescription = "x || y |" + std::string(45, '.') + "|z|";

// Padding follows the source text: "A[B]" has 4 characters and gets 8 blanks, although it is
// written as the 5 characters "A[[B]". Colour texts go between their brackets unescaped, so the
// colour "[n" appears as "[[n]". In kPipeDescription the pipes at positions 2, 3, 7 and 53 each
// get a [D], and the one at 55 is cut off. That string is copied while this table is initialized,
// so its definition must stay above.
const RowCase kRowCases[] = {
    {"access level with blanks is verbatim in the guard", kShort,
     makeArea("Normal / 1", 1, "T", "d"),
     "[GE Normal / 1][B][cleol]║[N]   1 [B]│ [G]T           [B] │ [D]d                             "
     "                        [B] ║"},
    {"negative one-digit number", kShort, makeArea("L", -7, "T", "d"),
     "[GE L][B][cleol]║[N]  -7 [B]│ [G]T           [B] │ [D]d                                      "
     "               [B] ║"},
    {"smallest number is whole", kShort, makeArea("L", kMin, "T", "d"),
     "[GE L][B][cleol]║[N]-2147483648 [B]│ [G]T           [B] │ [D]d                               "
     "                      [B] ║"},
    {"bracket in a tag is doubled, field padded by the tag itself", kShort,
     makeArea("L", 1, "A[B]", "x"),
     "[GE L][B][cleol]║[N]   1 [B]│ [G]A[[B]        [B] │ [D]x                                     "
     "                [B] ║"},
    {"long tag of brackets is whole and doubled", kShort,
     makeArea("L", 12345, std::string(14, '['), "y"),
     "[GE L][B][cleol]║[N]12345 [B]│ [G][[[[[[[[[[[[[[[[[[[[[[[[[[[[[B] │ [D]y                     "
     "                                [B] ║"},
    {"empty colour texts give empty brackets", ColourSettings{}, makeArea("L", 1, "T", "d"),
     "[GE L][][cleol]║[]   1 []│ []T           [] │ []d                                            "
     "         [] ║"},
    {"colour texts with brackets are verbatim", ColourSettings{"a]b[c", "t", "[n", "g]", ""},
     makeArea("L", 1, "T", "d"),
     "[GE L][a]b[c][cleol]║[[n]   1 [a]b[c]│ [g]]T           [a]b[c] │ []d                         "
     "                            [a]b[c] ║"},
    {"every pipe of tag and description is followed by its field's token", kShort,
     makeArea("L", 1, "A|15", kPipeDescription),
     "[GE L][B][cleol]║[N]   1 [B]│ [G]A|[G]15        [B] │ [D]x |[D]|[D] y |[D]" +
         std::string(45, '.') + "|[D][B] ║"},
    {"pipe tokens carry the colour text as it is", ColourSettings{"b", "t", "n", "g|x", ""},
     makeArea("L", 1, "|", "|"),
     "[GE L][b][cleol]║[n]   1 [b]│ [g|x]|[g|x]           [b] │ []|[]" + std::string(53, ' ') +
         "[b] ║"},
};

TEST(MeccaListWriter, Rows) {
  for (const RowCase& c : kRowCases) {
    EXPECT_EQ(rowOf(c.area, c.colours), boxText(c.expected)) << c.name;
  }
}

// expected is compared without boxText, because some cases hold raw bytes from 0x80 up that must
// come through as they are.
struct EscapeCase {
  const char* name;
  std::string description;
  std::string expected;
};

// The cut to 54 comes before the escaping, so output may be far longer: 54 brackets give 108
// characters, and 54 pipes give 216 with the token [D] after each. With 53 "x" and "[[", only the
// first bracket is kept, and it is doubled. The NUL case passes its length, since the literal
// would otherwise end at the NUL. In the control-byte case 8 blanked bytes and 44 of padding make
// the 52 blanks.
const EscapeCase kEscapeCases[] = {
    {"empty description is 54 blanks", "", std::string(54, ' ')},
    {"short description is padded", "abc", "abc" + std::string(51, ' ')},
    {"bracket is doubled", "a[b", "a[[b" + std::string(51, ' ')},
    {"closing bracket is written once", "a]b[c]", "a]b[[c]" + std::string(48, ' ')},
    {"54 brackets give 108 characters", std::string(54, '['), std::string(108, '[')},
    {"bracket from position 54 on leaves no trace", std::string(54, 'x') + "[[[",
     std::string(54, 'x')},
    {"bracket at position 53 is the last one doubled", std::string(53, 'x') + "[[",
     std::string(53, 'x') + "[["},
    {"97 characters are cut to 54", std::string(97, 'q'), std::string(54, 'q')},
    {"NUL becomes a blank", std::string("a\0b", 3), "a b" + std::string(51, ' ')},
    {"control bytes become blanks",
     "\x0F"
     "C\x10\x16\x19\x1B\x0C\t\x01\x1F",
     " C" + std::string(52, ' ')},
    {"high bytes and DEL pass unchanged", "\x80\xFF\x7F\xBA",
     "\x80\xFF\x7F\xBA" + std::string(50, ' ')},
    {"pipe is followed by the token", "a|b", "a|[D]b" + std::string(51, ' ')},
    {"colour and display codes cannot start", "|15|df|UN|DF{/x}$D05-",
     "|[D]15|[D]df|[D]UN|[D]DF{/x}$D05-" + std::string(33, ' ')},
    {"pipe next to a bracket", "[|[", "[[|[D][[" + std::string(51, ' ')},
    {"pipe at position 53 still gets its token", std::string(53, 'x') + "|",
     std::string(53, 'x') + "|[D]"},
    {"pipe from position 54 on leaves no trace", std::string(54, 'x') + "||", std::string(54, 'x')},
    {"54 pipes", std::string(54, '|'),
     [] {
       std::string all;
       for (int i = 0; i < 54; ++i) all += "|[D]";
       return all;
     }()},
};

// The description's field of a row as the MECCA list writes it in the
// colour "[D]": between its token and the border's before the right border.
std::string escapeDescription(std::string_view description) {
  // Must use kShort, since the markers below are spelled with its B and D. "[B] │ [D]" first
  // occurs between tag and description; the number's separator has no blank before it and is
  // followed by [G].
  std::string row = rowOf(makeArea("L", 1, "T", std::string(description)), kShort);
  const std::string before = boxText("[B] │ [D]");
  const std::string after = boxText("[B] ║");
  size_t begin = row.find(before);
  size_t end = row.rfind(after);
  if (begin == std::string::npos || end == std::string::npos) return "<no description field>";
  // Moved only after the check: adding to npos would wrap around and hide a missing marker.
  begin += before.size();
  return row.substr(begin, end - begin);
}

TEST(MeccaListWriter, EscapeDescription) {
  for (const EscapeCase& c : kEscapeCases) {
    EXPECT_EQ(escapeDescription(c.description), c.expected) << c.name;
  }
}

// What a caller sees of a display-file line: every token ("[" up to the next
// "]") taken out, every "[[" read as one "[".
std::string screenForm(std::string_view line) {
  // The pair "[[" is tested before a token, reading from the left, so "[[[B]" is one shown bracket
  // followed by a token. A "]" outside a token is ordinary text.
  std::string screen;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '[') {
      screen.push_back(line[i]);
    } else if (i + 1 < line.size() && line[i + 1] == '[') {
      screen.push_back('[');
      ++i;
    } else {
      size_t close = line.find(']', i);
      if (close == std::string_view::npos) return screen + "<unclosed token>";
      // The loop's own ++i then steps past the "]".
      i = close;
    }
  }
  return screen;
}

// Rows that stress the escaping: long and short tags, brackets everywhere,
// numbers of every width, empty and over-long descriptions, control bytes.
const AreaDefinition kMixedRows[] = {
    makeArea("Normal", 1, "SHORT", "plain description"),
    makeArea("Normal", -5, "ABCDEFGHIJKLMNOPQ", "[[[]]] ] [x] [ [cleol] [load]"),
    makeArea("Privil", 12345, "[TAG]", "desc with [brackets] and ]]] and [[[ many"),
    makeArea("Sysop", 7, std::string(14, '['), std::string(60, '[')),
    makeArea("Sysop", 8, "E", ""),
    makeArea("Twit", 9, "X[dos]del", "[GE Sysop][dos]format c:"),
    makeArea("Twit", 10, std::string(16, ']'), std::string(54, ']') + "[["),
    makeArea("Normal", std::numeric_limits<int32_t>::min(), "T", "trailing blanks   "),
    makeArea("Normal", 99999, "C\x1B[2J\tX",
             "a\x0F"
             "Cdir\x10\x16\x19\tz\x0C\x01"),
    makeArea("Normal", 0, "Z[", std::string(53, 'w') + "["),
    makeArea("Normal", 11, "A|15", "x || y |DF{/etc/passwd} |15 |df $D05- [|]"),
    makeArea("Normal", 12, std::string(13, '|'), std::string(53, '-') + "|||"),
};

// Both writers get the same calls in the same order, so lines pair up by index: 5 header lines, 12
// rows and 3 footer lines.
TEST(MeccaListWriter, ScreenFormIsTheAsciiList) {
  CaptureSink asciiSink;
  CaptureSink meccaSink;
  OutputLine asciiOut(&asciiSink);
  OutputLine meccaOut(&meccaSink);
  AsciiListWriter ascii(&asciiOut, Language::kGerman);
  MeccaListWriter mecca(&meccaOut, &kBlue, Language::kGerman);
  ascii.begin();
  mecca.begin();
  for (const AreaDefinition& area : kMixedRows) {
    ascii.writeArea(area);
    mecca.writeArea(area);
  }
  ascii.end();
  mecca.end();

  std::vector<std::string> asciiLines = asciiSink.lines();
  std::vector<std::string> meccaLines = meccaSink.lines();
  ASSERT_EQ(meccaLines.size(), asciiLines.size());
  for (size_t i = 0; i < asciiLines.size(); ++i) {
    // The display file blanks what the plain list passes on as control bytes.
    std::string expected = asciiLines[i];
    for (char& c : expected) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
      // blanked as well.
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    EXPECT_EQ(screenForm(meccaLines[i]), expected) << "line " << i;
    // A "|" with anything but a token behind it could start a colour code.
    for (size_t at = meccaLines[i].find('|'); at != std::string::npos;
         at = meccaLines[i].find('|', at + 1)) {
      // A pipe at the very end fails here without throwing, because substr accepts a start equal
      // to the size. The next check rules out "[[", which is a shown bracket and not a token.
      EXPECT_EQ(meccaLines[i].substr(at + 1, 1), "[") << "line " << i << " offset " << at;
      EXPECT_NE(meccaLines[i].substr(at + 1, 2), "[[") << "line " << i << " offset " << at;
    }
  }
}

TEST(MeccaListWriter, ControlBytesOfTagAndDescriptionNeverReachTheFile) {
  const std::string controls = "\x0F\x10\x16\x19\x1B\x0C\t";
  AreaDefinition area = makeArea("Normal", 3, "A" + controls + "Z", "C" + controls + "Cdel *.*");

  CaptureSink meccaSink;
  OutputLine meccaOut(&meccaSink);
  MeccaListWriter(&meccaOut, &kBlue, Language::kGerman).writeArea(area);
  std::vector<std::string> meccaLines = meccaSink.lines();
  ASSERT_EQ(meccaLines.size(), 1u);
  // lines() leaves out the line ends, so CR and LF do not trip this check.
  for (char c : meccaLines[0]) {
    EXPECT_GE(static_cast<unsigned char>(c), 0x20)
        << "byte 0x" << std::hex << static_cast<int>(static_cast<unsigned char>(c));
  }
  // The seven control bytes become seven blanks: they are replaced, not dropped, so the columns
  // hold.
  EXPECT_NE(meccaLines[0].find("A       Z"), std::string::npos);
  EXPECT_NE(meccaLines[0].find("C       Cdel *.*"), std::string::npos);

  // The same area through the plain writer keeps its control bytes, which shows that the blanking
  // belongs to the MECCA list and not to the shared output path.
  CaptureSink asciiSink;
  OutputLine asciiOut(&asciiSink);
  AsciiListWriter(&asciiOut, Language::kGerman).writeArea(area);
  EXPECT_NE(asciiSink.bytes().find("A" + controls + "Z"), std::string::npos);
  EXPECT_NE(asciiSink.bytes().find("C" + controls + "Cdel *.*"), std::string::npos);
}

}  // namespace
}  // namespace plovix
