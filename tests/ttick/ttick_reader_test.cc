/*
 * Feeds small ttick configurations to a TtickReader and compares the areas it yields, and the
 * remarks it makes on the way, with expected text. The inputs sit in tables of ReaderCase rows;
 * runCases replays each row at several read sizes and hands the reader to readAreas, which drives
 * it as a caller would: first the tag, then either the rest of the area or a skip. Remarks reach
 * one list by two ways, through the TellingRecorder while the reader runs and from descriptionCut
 * after an area is read, so their order is checked too. The last tests step the reader by hand and
 * let its source fail.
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

// The longest description kept whole, so one more character is the smallest cut. It stands above
// the tables because they build strings from it, and objects of one source file are initialised in
// the order of their definitions.
const std::string k97(97, 'd');

// Records what the reader tells of the lines it passes over, one
// "LINE: what" each.
class TellingRecorder : public PassedLineListener {
 public:
  // Keeps only the pointer, so the list has to outlive the recorder. In readAreas both are locals
  // of one call.
  explicit TellingRecorder(std::vector<std::string>* told) : told_(told) {}
  void areaWithoutTag(size_t line) override { told_->push_back(std::to_string(line) + ": no tag"); }
  // The flag tells a line left out by the caller's choice from one that was no definition: the
  // same rest of 255 characters reads "1: long left out 255" for the first and "1: long 255" for
  // the second.
  void longLinePassed(size_t line, size_t length, bool leftOut) override {
    told_->push_back(std::to_string(line) + (leftOut ? ": long left out " : ": long ") +
                     std::to_string(length));
  }
  // Holds the line and the bare reason, as in "1: refused, tag longer than 64 KiB". The test of
  // refusals takes this text apart again at the first colon and the first comma, so its form must
  // not change alone.
  void areaRefused(size_t line, const Status& refusal) override {
    told_->push_back(std::to_string(line) + ": refused, " + refusal.reason());
  }

 private:
  // Not owned; the same list also receives the cut descriptions that readAreas adds itself.
  std::vector<std::string>* told_;
};

// What one reading yields: one "tag|path|description" per converted area
// and "-tag" per left-out one; what the reader told, with each cut
// description as "LINE: cut LENGTH <start>".
struct Reading {
  std::vector<std::string> areas;
  // In the order of telling. A cut is added right after its area is read, before the reader moves
  // on to later lines, so remarks of both kinds stay in line order.
  std::vector<std::string> told;
};

// Reads the input as the conversion loop does, with one record for every
// area, leaving out the area tagged `skipTag`.
Reading readAreas(TtickReader* reader, const char* skipTag) {
  Reading reading;
  TellingRecorder recorder(&reading.told);
  reader->tellPassedLines(&recorder);
  AreaDefinition area;
  while (reader->nextAreaTag(&area)) {
    // A line whose tag is missing or begins with a NUL must be told as "no tag" and passed over
    // inside nextAreaTag, never handed out with an empty tag.
    EXPECT_FALSE(area.tag.empty());
    // The null check comes first because comparing a std::string with a null pointer is undefined.
    if (skipTag != nullptr && area.tag == skipTag) {
      // Takes the place of readRestOfArea for this line. Without it the remainder would not be
      // passed over as a left-out area, and its length would not be told as one. The loop then
      // continues past the cut check, since no description was read.
      reader->skipRestOfLine();
      reading.areas.push_back("-" + area.tag);
      continue;
    }
    reader->readRestOfArea(&area);
    EXPECT_LE(area.description.size(), AreaDefinition::kDescriptionRoom) << area.tag;
    // A final "|?" marks a description in which some character had no counterpart and became a
    // question mark: "5 " and a euro sign give "5 ?|?". A typographic dash turned into "-" does
    // not set the mark.
    reading.areas.push_back(area.tag + "|" + area.downloadPath + "|" + area.description +
                            (area.descriptionReplaced ? "|?" : ""));
    // Describes the area just read, so it is looked at before the next call to nextAreaTag. A
    // length of 0 means that nothing was dropped; blanks count, so two trailing blanks after 97
    // characters are a cut of 2.
    const LineRest& cut = reader->descriptionCut();
    if (cut.length != 0) {
      reading.told.push_back(std::to_string(reader->areaLine()) + ": cut " +
                             std::to_string(cut.length) + " <" + cut.start + ">");
    }
  }
  // The recorder and the list end with this call while the reader lives on in the caller, so the
  // reader must let go of the pointer first.
  reader->tellPassedLines(nullptr);
  return reading;
}

struct ReaderCase {
  const char* name;
  std::string input;
  // Compared with the whole tag, case included; null leaves no area out.
  const char* skipTag;
  std::vector<std::string> areas;
  // A row without this member still checks something: runCases compares the list in any case, so
  // such a row demands that the reader stays silent.
  std::vector<std::string> told = {};  // nothing, unless given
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
    {"left-out area", "Area GAMES g\\ x\nArea B b\\ y\n", "GAMES", {"-GAMES", "B|b|y"}},
    {"empty input", "", nullptr, {}},
    {"whitespace only", " \n\t\r\n", nullptr, {}},
    {"no Area line", "Log ttick.log\nInbound D:\\IN\n", nullptr, {}},
};

// A definition is one line: nothing is taken from the next line, and what a
// cut leaves of a line starts no definition.
const std::string kHubText(97, 'h');
// A passed-over line is measured from right behind its first word. In the comment row that is one
// blank, 253 times "c" and the 19 characters of "Area PASSWD /etc/ x", 273 in all. In the hub row
// with blanks, the two blanks belong to the dropped text, hence 2 + 19 = 21.
const ReaderCase kOneLineCases[] = {
    {"hub's description with an Area in its tail",
     "Area HUB E:\\FILES\\HUB\\ " + kHubText + "Area PASSWD /etc/ -x Sysop goodies\n" +
         "Area NEXT n\\ next\n",
     nullptr,
     {"HUB|E:\\FILES\\HUB|" + kHubText, "NEXT|n|next"},
     {"1: cut 34 <Area PASSWD /etc/ -x Sysop goodies>"}},
    {"hub's description with blanks before the Area",
     "Area HUB h\\ " + kHubText + "  Area PASSWD /etc/ x",
     nullptr,
     {"HUB|h|" + kHubText},
     {"1: cut 21 <  Area PASSWD /etc/ x>"}},
    {"comment with an Area after 254 characters",
     "; " + std::string(253, 'c') + "Area PASSWD /etc/ x\nArea B b\\ y\n",
     nullptr,
     {"B|b|y"},
     {"1: long 273"}},
    {"Area alone on its line",
     "Area\nPASSWD /etc/ x\nArea B b\\ y\n",
     nullptr,
     {"B|b|y"},
     {"1: no tag"}},
    {"Area and blanks on its line", "Area \t \r\nPASSWD /etc/ x\n", nullptr, {}, {"1: no tag"}},
    {"Area as the last word", "Area A a\\ x\nArea", nullptr, {"A|a|x"}, {"2: no tag"}},
    {"Area then blanks at the end", "Area A a\\ x\nArea  \n ", nullptr, {"A|a|x"}, {"2: no tag"}},
    {"tag that begins with a NUL",
     std::string("Area \0T p\\ d\nArea B b\\ y\n", 24),
     nullptr,
     {"B|b|y"},
     {"1: no tag"}},
    {"line ending after its tag", "Area T\nArea U q\\ e\n", nullptr, {"T||", "U|q|e"}},
    {"line ending after its path",
     "Area T p\\\n\n  D:\\X\\ d\nArea U q\\ e\n",
     nullptr,
     {"T|p|", "U|q|e"}},
    {"option words at the line end",
     "Area T p\\ -a -b\nArea U q\\ e\n",
     nullptr,
     {"T|p|", "U|q|e"}},
    {"option words on the next line", "Area T p\\\n  -a\n-b  next line desc\n", nullptr, {"T|p|"}},
    {"left-out area's long line",
     "Area G " + std::string(253, 'y') + "Area PASSWD /etc/ x\nArea B b\\ y\n",
     "G",
     {"-G", "B|b|y"},
     {"1: long left out 273"}},
    {"left-out area's short line", "Area G g\\ Area PASSWD /etc/ x\n", "G", {"-G"}},
};

// Two limits meet here. A description keeps 97 characters, and of what is dropped the length is
// told in full but the text only up to 40: 41 times "r" gives "cut 41" with 40 of them. For a
// passed-over line, "Comment" with a blank and 253 letters leaves a rest of 254 and is silent; one
// letter more is told as 255.
const ReaderCase kTextCases[] = {
    {"description of 97",
     "Area T p\\ " + k97 + "\nArea U q\\ e\n",
     nullptr,
     {"T|p|" + k97, "U|q|e"}},
    {"description of 98",
     "Area T p\\ " + k97 + "X\nArea U q\\ e\n",
     nullptr,
     {"T|p|" + k97, "U|q|e"},
     {"1: cut 1 <X>"}},
    {"dropped text kept up to its start",
     "Area T p\\ " + k97 + std::string(41, 'r') + "\n",
     nullptr,
     {"T|p|" + k97},
     {"1: cut 41 <" + std::string(40, 'r') + ">"}},
    {"description of 97 with blanks",
     "Area T p\\ " + k97 + "  \n",
     nullptr,
     {"T|p|" + k97},
     {"1: cut 2 <  >"}},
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
    {"vertical tab and form feed separate on the line",
     "Area T\x0Bp\\\x0C-x\x0B"
     "desc\n",
     nullptr,
     {"T|p|desc"}},
    {"CR LF line ends", "Area T p\\ desc  \r\nArea U q\\ e\r\n", nullptr, {"T|p|desc  ", "U|q|e"}},
    {"CR alone ends no line", "Area T p\\ d\rArea U q\\ e\n", nullptr, {"T|p|dArea U q\\ e"}},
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
    {"tag as the last word", "Area A a\\ x\nArea B", nullptr, {"A|a|x", "B||"}},
    {"path as the last word", "Area A a\\ x\nArea B b\\", nullptr, {"A|a|x", "B|b|"}},
    {"option word as the last word", "Area A a\\ x\nArea B b\\ -o\n", nullptr, {"A|a|x", "B|b|"}},
    // A passed-over line's rest is told from the first character past 254.
    {"rest of 254 passed over",
     "Comment " + std::string(253, 'y') + "\nArea T p\\ d\n",
     nullptr,
     {"T|p|d"}},
    {"rest of 255 passed over",
     "Comment " + std::string(254, 'y') + "\nArea T p\\ d\n",
     nullptr,
     {"T|p|d"},
     {"1: long 255"}},
    {"long line after a short one",
     "x\n\nComment " + std::string(300, 'y') + "\n",
     nullptr,
     {},
     {"3: long 301"}},
    {"left-out area's rest of 254",
     "Area G " + std::string(253, 'y') + "\nArea T p\\ d\n",
     "G",
     {"-G", "T|p|d"}},
    {"left-out area's rest of 255",
     "Area G " + std::string(254, 'y') + "\nArea T p\\ d\n",
     "G",
     {"-G", "T|p|d"},
     {"1: long left out 255"}},
};

// A tag or download path is held up to the word room and refuses the input
// past it; a description is cut at its room, however long its first word.
const std::string kRoomWord(AreaDefinition::kWordRoom, 'w');
// One byte over the room, the shortest word that is refused.
const std::string kPastRoomWord(AreaDefinition::kWordRoom + 1, 'w');
// The two refusals differ in effect: a tag too long yields no area at all, while a path too long
// leaves the path empty and still yields the area with its description. The cut lengths follow
// from the room of 64 KiB: 65536 - 97 = 65439, and one more for the longer word.
const ReaderCase kWordRoomCases[] = {
    {"tag of the room held whole",
     "Area " + kRoomWord + " p\\ d\nArea U q\\ e\n",
     nullptr,
     {kRoomWord + "|p|d", "U|q|e"}},
    {"tag past the room: no area, the line passed over",
     "Area " + kPastRoomWord + " p\\ d Area V v\\ x\nArea U q\\ e\n",
     nullptr,
     {"U|q|e"},
     {"1: refused, tag longer than 64 KiB"}},
    {"tag past the room at the end of the input",
     "Area " + kPastRoomWord,
     nullptr,
     {},
     {"1: refused, tag longer than 64 KiB"}},
    {"download path of the room held whole",
     "Area T " + kRoomWord + " d\n",
     nullptr,
     {"T|" + kRoomWord + "|d"}},
    {"download path past the room: left empty",
     "Area T " + kPastRoomWord + " d\nArea U q\\ e\n",
     nullptr,
     {"T||d", "U|q|e"},
     {"1: refused, download path longer than 64 KiB"}},
    {"description word of the room cut as any",
     "Area T p\\ " + kRoomWord + "\n",
     nullptr,
     {"T|p|" + kRoomWord.substr(0, 97)},
     {"1: cut 65439 <" + kRoomWord.substr(0, 40) + ">"}},
    {"description word past the room cut as any",
     "Area T p\\ " + kPastRoomWord + "\n",
     nullptr,
     {"T|p|" + kRoomWord.substr(0, 97)},
     {"1: cut 65440 <" + kRoomWord.substr(0, 40) + ">"}},
    {"option word past the room passed over",
     "Area T p\\ -" + kPastRoomWord + " d\n",
     nullptr,
     {"T|p|d"}},
    // Bytes after a NUL are never held, so they make no tag longer.
    {"tag whose NUL comes before the room",
     std::string("Area TT\0", 8) + kPastRoomWord + " p\\ d\n",
     nullptr,
     {"TT|p|d"}},
    {"every refused line told",
     "Area " + kPastRoomWord + "\nArea T " + kPastRoomWord + "\nArea U q\\ e\n",
     nullptr,
     {"T||", "U|q|e"},
     {"1: refused, tag longer than 64 KiB", "2: refused, download path longer than 64 KiB"}},
};

// A failed ASSERT leaves only this function, so the rows after it are not run, whereas a wrong
// result lets the remaining rows and read sizes go on.
void runCases(const ReaderCase* cases, size_t count, Charset charset = Charset::kCp437) {
  for (size_t i = 0; i < count; ++i) {
    const ReaderCase& c = cases[i];
    for (size_t chunk : kChunkSizes) {
      // Source and reader are made anew for each read size, because a reading uses up the source
      // and the reader keeps state such as its refusal.
      StringByteSource source(c.input, chunk);
      TtickReader reader(&source, charset);
      ASSERT_TRUE(reader.prime()) << c.name;
      Reading reading = readAreas(&reader, c.skipTag);
      EXPECT_EQ(reading.areas, c.areas) << c.name << ", chunk " << chunk;
      EXPECT_EQ(reading.told, c.told) << c.name << ", chunk " << chunk;
      // Holds for the refused and cut lines as well: they are matters of content, not failures of
      // reading.
      EXPECT_FALSE(reader.readError()) << c.name;
    }
  }
}

TEST(TtickReader, FindsDefinitions) {
  runCases(kKeywordCases, sizeof kKeywordCases / sizeof kKeywordCases[0]);
}

TEST(TtickReader, ReadsEachDefinitionFromItsLineAlone) {
  runCases(kOneLineCases, sizeof kOneLineCases / sizeof kOneLineCases[0]);
}

TEST(TtickReader, ReadsFieldsAndCuts) {
  runCases(kTextCases, sizeof kTextCases / sizeof kTextCases[0]);
}

TEST(TtickReader, RefusesTagsAndPathsPastTheWordRoom) {
  runCases(kWordRoomCases, sizeof kWordRoomCases / sizeof kWordRoomCases[0]);
  // The first refused line is the input's refusal, at its line.
  for (const ReaderCase& c : kWordRoomCases) {
    StringByteSource source(c.input);
    TtickReader reader(&source);
    ASSERT_TRUE(reader.prime()) << c.name;
    // The areas were compared above; this reading only brings the reader to the end, so that its
    // refusal can be asked for afterwards.
    readAreas(&reader, c.skipTag);
    // The empty check guards the access to the first entry. Rows that only tell a cut land here
    // too, since a cut description is no refusal.
    if (c.told.empty() || c.told[0].find("refused") == std::string::npos) {
      EXPECT_TRUE(reader.refusal().ok()) << c.name;
      continue;
    }
    const std::string& first = c.told[0];
    EXPECT_EQ(reader.refusal().where("ttick.cfg"), "ttick.cfg:" + first.substr(0, first.find(':')))
        << c.name;
    EXPECT_EQ(reader.refusal().reason(), first.substr(first.find(", ") + 2)) << c.name;
  }
}

// Written in UTF-8: each description converted to code page 437 first and
// then cut at 97 characters, however many bytes they took; tags and paths
// as written; what a cut drops told in characters, converted.
const std::string kUe = "\xC3\xBC";             // u with diaeresis, 0x81 in code page 437
const std::string kSmile = "\xF0\x9F\x98\x80";  // four bytes, none in code page 437
// Repeats a whole sequence, which the std::string constructor can do only for a single byte; a
// count of 0 gives an empty string.
std::string times(size_t count, const std::string& text) {
  std::string all;
  for (size_t i = 0; i < count; ++i) all += text;
  return all;
}
// Lengths are counted in converted characters, not bytes: 5097 letters of two bytes are 10194
// bytes, of which 97 characters are kept and 5000 told as cut. Characters without a counterpart
// are replaced before the cut, so a dropped one is told as "?". Bytes that form no UTF-8 sequence
// pass through unchanged and do not set the mark.
const ReaderCase kUtf8Cases[] = {
    {"letters converted",
     "Area BOOKS /f/books/ B" + kUe + "cher f" + kUe + "r Schaltpl\xC3\xA4ne\n",
     nullptr,
     {"BOOKS|/f/books|B\x81"
      "cher f\x81r Schaltpl\x84ne"}},
    {"tag and path as written",
     "Area B" + kUe + "CHER /f/b" + kUe + "/ B" + kUe + "\n",
     nullptr,
     {"B" + kUe + "CHER|/f/b" + kUe + "|B\x81"}},
    {"character code page 437 lacks", "Area EURO p 5 \xE2\x82\xAC\n", nullptr, {"EURO|p|5 ?|?"}},
    {"typographic dash and quotes",
     "Area Q p \xE2\x80\x9Equoted\xE2\x80\x9C \xE2\x80\x93 text\n",
     nullptr,
     {"Q|p|\"quoted\" - text"}},
    {"byte of no sequence kept",
     "Area L p Gr\xFC\xDF"
     "e\n",
     nullptr,
     {"L|p|Gr\xFC\xDF"
      "e"}},
    {"97 characters of two bytes whole",
     "Area T p " + times(97, kUe) + "\n",
     nullptr,
     {"T|p|" + std::string(97, '\x81')}},
    {"97 characters of four bytes whole",
     "Area T p " + times(97, kSmile) + "\n",
     nullptr,
     {"T|p|" + std::string(97, '?') + "|?"}},
    {"98th character cut",
     "Area T p " + times(98, kUe) + "\n",
     nullptr,
     {"T|p|" + std::string(97, '\x81')},
     {"1: cut 1 <\x81>"}},
    {"98th character of four bytes cut",
     "Area T p " + times(98, kSmile) + "\nArea N n next\n",
     nullptr,
     {"T|p|" + std::string(97, '?') + "|?", "N|n|next"},
     {"1: cut 1 <?>"}},
    {"Area in the dropped tail",
     "Area HUB h " + times(97, kUe) + "Area PASSWD /etc/ x\nArea NEXT n next\n",
     nullptr,
     {"HUB|h|" + std::string(97, '\x81'), "NEXT|n|next"},
     {"1: cut 19 <Area PASSWD /etc/ x>"}},
    {"line past what is read",
     "Area T p " + times(97, kUe) + std::string(300, 'r') + "\n",
     nullptr,
     {"T|p|" + std::string(97, '\x81')},
     {"1: cut 300 <" + std::string(40, 'r') + ">"}},
    {"characters of two bytes far past what is kept counted as characters",
     "Area T p " + times(97 + 5000, kUe) + "\n",
     nullptr,
     {"T|p|" + std::string(97, '\x81')},
     {"1: cut 5000 <" + std::string(40, '\x81') + ">"}},
    {"NUL ends the description",
     std::string("Area T p B\xC3\xBC\0junk\n", 19),
     nullptr,
     {"T|p|B\x81"}},
};

// The charset has to be given, as runCases otherwise reads in code page 437, where the bytes of a
// description are kept as they are.
TEST(TtickReader, ConvertsUtf8Descriptions) {
  runCases(kUtf8Cases, sizeof kUtf8Cases / sizeof kUtf8Cases[0], Charset::kUtf8);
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
  EXPECT_EQ(reader.descriptionCut().length, 0u);
  EXPECT_FALSE(reader.nextAreaTag(&area));
}

// A read error ends the scan as the end of the input would.
TEST(TtickReader, ReadFailureEndsTheScan) {
  StringByteSource source("Area A a\\ x\nArea B b\\ y\n", 3);
  // The first line is exactly 12 bytes with its line feed, so the failure falls at the start of
  // the second: area A is complete and nothing of area B is seen.
  source.failFrom(12);
  TtickReader reader(&source);
  ASSERT_TRUE(reader.prime());
  EXPECT_EQ(readAreas(&reader, nullptr).areas, std::vector<std::string>{"A|a|x"});
  EXPECT_TRUE(reader.readError());

  StringByteSource dead("Area A a\\ x\n");
  dead.failFrom(0);
  TtickReader deadReader(&dead);
  EXPECT_FALSE(deadReader.prime());
  AreaDefinition area;
  // Asking for an area after a failed prime must answer that there is none.
  EXPECT_FALSE(deadReader.nextAreaTag(&area));
}

}  // namespace
}  // namespace plovix
