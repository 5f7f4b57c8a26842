#include "text/text_scanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/generator.h"
#include "support/string_byte_source.h"

namespace plovix {
namespace {

using namespace std::string_literals;

// Chunk sizes the scripts are replayed with: 0 delivers everything at once,
// the small ones put a read boundary between every pair of bytes.
constexpr size_t kChunkSizes[] = {0, 1, 2, 3};

// The conditions after a step, as a suffix: "" when both are clear.
std::string conditions(const TextScanner& scanner) {
  std::string out;
  if (scanner.ended() || scanner.failed()) out += '/';
  if (scanner.ended()) out += 'e';
  if (scanner.failed()) out += 'f';
  return out;
}

// Runs a script of steps separated by blanks and returns one token per step:
//   W     read a word        -> [holder]   (one holder for the whole script,
//                                           starting as "?", so an untouched
//                                           holder shows)
//   Rn    rest of the line with room n -> <holder>  (a fresh "?" holder)
//   S     skip whitespace    -> S
//   P     peek               -> 'c' or none
//   ~     rewind             -> ~
//   L     line number        -> #n
//   M     read a word matching "area" -> =1 or =0
//   w     read a word of the line  -> [holder]  (the same holder as W)
//   s     skip whitespace up to the line end -> s
//   Dn    pass the rest of the line, keeping room n (D0: keeping nothing)
//                                   -> {count:kept}
// each followed by the conditions it left.
std::string runScript(TextScanner* scanner, const std::string& script) {
  std::istringstream steps(script);
  std::string step;
  std::string word = "?";
  std::string trace;
  while (steps >> step) {
    std::string token;
    if (step == "W") {
      scanner->readWord(&word);
      token = "[" + word + "]";
    } else if (step[0] == 'R') {
      std::string rest = "?";
      scanner->readRestOfLine(&rest, std::stoul(step.substr(1)));
      token = "<" + rest + ">";
    } else if (step == "S") {
      scanner->skipWhitespace();
      token = "S";
    } else if (step == "P") {
      int c = scanner->peekChar();
      token = c == TextScanner::kNoChar ? "none" : "'"s + static_cast<char>(c) + "'";
    } else if (step == "~") {
      scanner->rewind();
      token = "~";
    } else if (step == "L") {
      token = "#" + std::to_string(scanner->lineNumber());
    } else if (step == "M") {
      token = scanner->readWordMatching("area") ? "=1" : "=0";
    } else if (step == "w") {
      scanner->readWordOnLine(&word);
      token = "[" + word + "]";
    } else if (step == "s") {
      scanner->skipBlanksOnLine();
      token = "s";
    } else if (step[0] == 'D') {
      size_t room = std::stoul(step.substr(1));
      std::string kept = "?";
      size_t count = scanner->passRestOfLine(room == 0 ? nullptr : &kept, room);
      token = "{" + std::to_string(count) + ":" + (room == 0 ? "" : kept) + "}";
    } else {
      ADD_FAILURE() << "unknown step " << step;
    }
    if (!trace.empty()) trace += ' ';
    trace += token + conditions(*scanner);
  }
  return trace;
}

struct ScriptCase {
  const char* name;
  std::string input;
  const char* script;
  std::string expected;
};

const ScriptCase kConditionCases[] = {
    {"word ending the file", "abc", "W W", "[abc]/e [abc]/ef"},
    {"word with blank before the end", "abc ", "W W", "[abc] [abc]/ef"},
    {"only whitespace", "  \n\t ", "W", "[?]/ef"},
    {"empty file", "", "P W", "none [?]/ef"},
    {"whitespace after a word is left", "ab  cd", "W P S P W", "[ab] ' ' S 'c' [cd]/e"},
    {"skip to the end sets ended only", "a  ", "W S P", "[a] S/e none/ef"},
    {"skip after ended fails", "a", "W S", "[a]/e S/ef"},
    {"rest after a word keeps its blank", "key value here\nnext", "W R255 W",
     "[key] < value here> [next]/e"},
    {"rest after skip", "key  value here  \nnext", "W S R255", "[key] S <value here  >"},
    {"rest cut to room minus one", "abcdef\n", "R4 R4 R4 W", "<abc> <def> <> [?]/ef"},
    {"rest exactly at room", "abcd", "R4 R4", "<abc> <d>/e"},
    {"empty rest is no failure", "a\nb", "W R255 W", "[a] <> [b]/e"},
    {"rest at the end of the file", "", "R255", "<>/ef"},
    {"rest after ended", "a", "W R255", "[a]/e <>/ef"},
    {"rest reaching the end", "a  ", "W R255", "[a] <  >/e"},
    {"steps refused once failed", "a", "W W S P R9 W", "[a]/e [a]/ef S/ef none/ef <>/ef [a]/ef"},
    {"rewind clears both conditions", "ab cd", "W W W ~ W", "[ab] [cd]/e [cd]/ef ~ [ab]"},
    {"long word held whole", "x" + std::string(300, 'w') + " y", "W",
     "[x" + std::string(300, 'w') + "]"},
};

const ScriptCase kByteCases[] = {
    {"CR LF line ends", "a\r\nb\r\n", "W R255 W R255 W", "[a] <> [b] <> [b]/ef"},
    {"CR inside a word and a rest", "b\rc d\re\r\n", "W R255", "[bc] < de>"},
    {"CR takes no room", "ab\r\rcd\n", "R4", "<abc>"},
    {"lone CR", "\r", "W", "[?]/ef"},
    {"Ctrl-Z as the last byte dropped", "ab\x1A", "W", "[ab]/e"},
    {"Ctrl-Z after a blank dropped", "ab \x1A", "W W", "[ab] [ab]/ef"},
    {"Ctrl-Z alone", "\x1A", "W", "[?]/ef"},
    {"Ctrl-Z before a final CR stays", "ab\x1A\r", "W", "[ab\x1A]/e"},
    {"Ctrl-Z before a final LF stays", "ab\x1A\n", "W", "[ab\x1A]"},
    {"Ctrl-Z in the middle stays",
     "a\x1A"
     "b",
     "W",
     "[a\x1A"
     "b]/e"},
    {"only the last of two Ctrl-Z goes", "ab\x1A\x1A", "W", "[ab\x1A]/e"},
    {"Ctrl-Z ending a rest dropped", "k desc\x1A", "W S R255", "[k] S <desc>/e"},
    {"vertical tab and form feed separate",
     "a\x0B"
     "b\x0C"
     "c\td e",
     "W W W W W", "[a] [b] [c] [d] [e]/e"},
    {"bytes outside whitespace join words", "x\x1Ay\xFFz\xA0w\x08v\x0E\x1F", "W",
     "[x\x1Ay\xFFz\xA0w\x08v\x0E\x1F]/e"},
    {"only LF ends a rest",
     "k a\tb\x0B"
     "c\x0C"
     "d\ne",
     "W S R255",
     "[k] S <a\tb\x0B"
     "c\x0C"
     "d>"},
    {"NUL ends a word", "ab\0cd ef"s, "W W", "[ab] [ef]/e"},
    {"NUL opening a word", "\0xy z"s, "W W", "[] [z]/e"},
    {"NUL ends a rest", "ab\0cd\nef"s, "R255 W", "<ab> [ef]/e"},
    // The bytes after a NUL still count toward the room, so the remainder
    // starts where it would without the NUL.
    {"NUL keeps the room", "ab\0cdefgh\n"s, "R4 R255", "<ab> <cdefgh>"},
};

// A byte-order mark is dropped only as the source's first three bytes, as
// they arrive from the source (before any CR is dropped).
const ScriptCase kByteOrderMarkCases[] = {
    {"mark before the first word", "\xEF\xBB\xBFkey value", "P W W", "'k' [key] [value]/e"},
    {"mark before a rest",
     "\xEF\xBB\xBF"
     "abc\n",
     "R255", "<abc>"},
    {"mark before a line end", "\xEF\xBB\xBF\r\nx", "L W L", "#1 [x]/e #2/e"},
    {"mark alone", "\xEF\xBB\xBF", "P W", "none [?]/ef"},
    {"mark and a final Ctrl-Z", "\xEF\xBB\xBF\x1A", "W", "[?]/ef"},
    {"mark dropped again after a rewind",
     "\xEF\xBB\xBF"
     "ab",
     "W ~ W", "[ab]/e ~ [ab]/e"},
    {"mark after a word kept", "a \xEF\xBB\xBF", "W W", "[a] [\xEF\xBB\xBF]/e"},
    {"mark after a blank kept", " \xEF\xBB\xBF", "W", "[\xEF\xBB\xBF]/e"},
    {"second mark kept", "\xEF\xBB\xBF\xEF\xBB\xBF", "W", "[\xEF\xBB\xBF]/e"},
    {"two bytes of a mark kept", "\xEF\xBB", "W", "[\xEF\xBB]/e"},
    {"two bytes of a mark and a word byte", "\xEF\xBBx y", "W W", "[\xEF\xBBx] [y]/e"},
    {"two bytes of a mark and a blank", "\xEF\xBB z", "W W", "[\xEF\xBB] [z]/e"},
    {"one byte of a mark", "\xEF", "W", "[\xEF]/e"},
    {"CR inside the mark keeps it", "\xEF\r\xBB\xBF", "W", "[\xEF\xBB\xBF]/e"},
};

// The steps that keep to the line leave its end for the next step that
// crosses it, and are no failure there.
const ScriptCase kOnLineCases[] = {
    {"words of the line, then its end", "a b\nc", "W w w w W", "[a] [b] [] [] [c]/e"},
    {"blanks before the line end", "a  \t\n b", "W w L W", "[a] [] #1 [b]/e"},
    {"CR before the line end", "a \r\nb", "W w W", "[a] [] [b]/e"},
    {"vertical tab and form feed end no line",
     "a\x0B\x0C"
     "b",
     "W w", "[a] [b]/e"},
    {"word of the line ending the file", "a b", "W w w", "[a] [b]/e []/ef"},
    {"blanks up to the end of the file", "a  ", "W w", "[a] []/ef"},
    {"word of the line keeps the NUL rule", "a b\0c d"s, "W w w", "[a] [b] [d]/e"},
    {"skip stops at the line end", "a  \n  b", "W s L s W", "[a] s #1 s [b]/e"},
    {"skip up to the end of the file", "a  ", "W s P", "[a] s/e none/ef"},
    {"skip then the rest of the line", "k  -x\t desc  \nz", "W s w s R255",
     "[k] s [-x] s <desc  >"},
    {"rest passed however long", "k " + std::string(300, 'x') + "\nz", "W D0 L W",
     "[k] {301:} #1 [z]/e"},
    {"rest passed keeping its start", "k abcdef\nz", "W D4 W", "[k] {7: ab} [z]/e"},
    {"rest passed keeping all of it", "k ab\nz", "W D9 W", "[k] {3: ab} [z]/e"},
    {"empty rest passed", "k\nz", "W D4 L", "[k] {0:} #1"},
    {"rest passed up to the end of the file", "k ab", "W D0", "[k] {3:}/e"},
    {"rest kept up to the end of the file", "k ab", "W D3", "[k] {3: a}/e"},
    {"rest passed at the end of the file", "", "D0 D4", "{0:}/ef {0:}/ef"},
    {"rest passed keeps the NUL rule", "k a\0bc\r\n"s, "W D9", "[k] {5: a}"},
    {"steps refused once failed", "a", "W W w s D0 D4", "[a]/e [a]/ef []/ef s/ef {0:}/ef {0:}/ef"},
};

const ScriptCase kLineNumberCases[] = {
    {"line feeds passed count", "a\nb\r\n\nc", "L W L W L W L", "#1 [a] #1 [b] #2 [c]/e #4/e"},
    {"rest leaves its line end unread", "k v\nx", "W R255 L W L", "[k] < v> #1 [x]/e #2/e"},
    {"skip crosses line ends", "k\n\n  v", "W S L", "[k] S #3"},
    {"rest cut by its room stays on its line", "abcdef\ng", "R4 L R4 L W L",
     "<abc> #1 <def> #1 [g]/e #2/e"},
    {"rewind starts again at line 1", "a\nb", "W W L ~ L", "[a] [b]/e #2/e ~ #1"},
};

void runCases(const ScriptCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const ScriptCase& c = cases[i];
    for (size_t chunk : kChunkSizes) {
      StringByteSource source(c.input, chunk);
      TextScanner scanner(&source);
      ASSERT_TRUE(scanner.prime()) << c.name;
      EXPECT_EQ(runScript(&scanner, c.script), c.expected) << c.name << ", chunk " << chunk;
      EXPECT_FALSE(scanner.readError()) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(TextScanner, ConditionsFollowEachStep) {
  runCases(kConditionCases, sizeof kConditionCases / sizeof kConditionCases[0]);
}

TEST(TextScanner, DropsCrAndFinalCtrlZAndSplitsOnWhitespaceOnly) {
  runCases(kByteCases, sizeof kByteCases / sizeof kByteCases[0]);
}

TEST(TextScanner, DropsByteOrderMarkOpeningTheSource) {
  runCases(kByteOrderMarkCases, sizeof kByteOrderMarkCases / sizeof kByteOrderMarkCases[0]);
}

TEST(TextScanner, StepsOnTheLineStopAtItsEnd) {
  runCases(kOnLineCases, sizeof kOnLineCases / sizeof kOnLineCases[0]);
}

TEST(TextScanner, CountsLinesOfTheNextUnreadByte) {
  runCases(kLineNumberCases, sizeof kLineNumberCases / sizeof kLineNumberCases[0]);
}

TEST(TextScanner, WhitespaceIsExactlyBlankAndTabToCr) {
  for (int b = 0; b < 256; ++b) {
    bool expected = b == 0x20 || (b >= 0x09 && b <= 0x0D);
    EXPECT_EQ(TextScanner::isWhitespace(static_cast<unsigned char>(b)), expected) << "byte " << b;
  }
}

// Long runs are taken from the buffer eight bytes at a time and words are
// compared where they stand; read whole or one byte per read (every byte
// then comes through the slow path), the same random input and steps must
// leave the same trace, across the 64 KiB buffer's end as well.
TEST(TextScanner, RunsReadAsSingleBytes) {
  // Letters, blanks of every kind, the dropped and ending bytes, an
  // ordinary control byte and a high byte.
  const std::string kBytes = "areaAREAxyz[|    \t\n\n\r\v\f\0\x1A\x01\xE9"s;
  const char* kSteps[] = {"W", "M", "M", "M", "R40", "R300", "S", "P", "L", "w", "s", "D0", "D30"};
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    Generator gen(seed);
    size_t size = seed == 1 ? 150000 : 3000;
    std::string input;
    while (input.size() < size) {
      // Stretches of one byte now and then: long words, long blank runs.
      size_t repeat = gen.next() % 8 == 0 ? 1 + gen.next() % 20 : 1;
      input.append(repeat, kBytes[gen.next() % kBytes.size()]);
    }
    std::string script;
    for (size_t n = size / 4; n > 0; --n) {
      script += kSteps[gen.next() % (sizeof kSteps / sizeof kSteps[0])];
      script += ' ';
    }
    StringByteSource whole(input);
    StringByteSource single(input, 1);
    TextScanner wholeScanner(&whole);
    TextScanner singleScanner(&single);
    ASSERT_TRUE(wholeScanner.prime());
    ASSERT_TRUE(singleScanner.prime());
    EXPECT_EQ(runScript(&wholeScanner, script), runScript(&singleScanner, script))
        << "seed " << seed;
  }
}

TEST(TextScanner, StoreLimitConsumesTheWholeWord) {
  StringByteSource source("abcdefgh ij");
  TextScanner scanner(&source);
  std::string word;
  scanner.readWord(&word, 5);
  EXPECT_EQ(word, "abcde");
  scanner.readWord(&word, 5);
  EXPECT_EQ(word, "ij");
}

struct FailureCase {
  const char* name;
  const char* input;
  size_t failFrom;
  const char* script;
  const char* expected;
};

// A failing read ends the scan as the end of the file would, and is
// remembered as a read error.
const FailureCase kFailureCases[] = {
    {"before the next word", "abc def", 4, "W W", "[abc] [abc]/ef"},
    {"before a rest", "k value\n", 2, "W S R255", "[k] S/ef <>/ef"},
    {"inside whitespace", "abc    def", 5, "W S P", "[abc] S/ef none/ef"},
    {"rewind reads again up to the failure", "ab cd", 3, "W W ~ W", "[ab] [ab]/ef ~ [ab]"},
    // Looking ahead for a byte-order mark must not bring the failure forward.
    {"after a byte that may open a mark",
     "\xEF"
     "b cd",
     1, "P W", "'\xEF' [\xEF]/ef"},
    {"after two bytes that may open a mark", "\xEF\xBB cd", 2, "W", "[\xEF\xBB]/ef"},
    {"inside a rest passed", "k abcdefgh\n", 4, "W D0", "[k] {3:}/ef"},
    {"before a word of the line", "k  v\n", 2, "W w", "[k] []/ef"},
};

TEST(TextScanner, ReadFailureEndsTheScan) {
  for (const FailureCase& c : kFailureCases) {
    for (size_t chunk : kChunkSizes) {
      StringByteSource source(c.input, chunk);
      source.failFrom(c.failFrom);
      TextScanner scanner(&source);
      ASSERT_TRUE(scanner.prime()) << c.name;
      EXPECT_EQ(runScript(&scanner, c.script), c.expected) << c.name << ", chunk " << chunk;
      EXPECT_TRUE(scanner.readError()) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(TextScanner, FirstReadFailing) {
  StringByteSource source("abc");
  source.failFrom(0);
  TextScanner scanner(&source);
  EXPECT_FALSE(scanner.prime());
  EXPECT_TRUE(scanner.readError());
}

// A source that cannot be positioned at its start again.
class UnrewindableSource : public ByteSource {
 public:
  Status read(unsigned char* buffer, size_t capacity, size_t* count) override {
    return inner_.read(buffer, capacity, count);
  }
  bool rewind() override { return false; }

 private:
  StringByteSource inner_{"abc def"};
};

TEST(TextScanner, RewindThatCannotPositionFails) {
  UnrewindableSource source;
  TextScanner scanner(&source);
  ASSERT_TRUE(scanner.prime());
  EXPECT_EQ(runScript(&scanner, "W ~ W"), "[abc] ~/ef [abc]/ef");
  // Every read went well: a stream that cannot start again is no read error.
  EXPECT_FALSE(scanner.readError());
}

}  // namespace
}  // namespace plovix
