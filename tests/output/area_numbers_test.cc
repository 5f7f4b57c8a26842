/*
 * Checks that area numbers stay stable from run to run: a number file is parsed into a book, tags
 * ask the book for numbers, and the book is written back as a file. Most tests follow that path
 * and compare the numbers handed out and the bytes written. Asking changes the book, since a
 * request uses up a kept number or adds a new one, so the order of requests is part of each
 * expectation. The refusal cases stop at the parse and check the line and wording of the error.
 */
#include "output/area_numbers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/number_file_writer.h"
#include "support/capture_sink.h"

namespace plovix {
namespace {

// The number file as the writer writes `book`.
std::string writtenFile(const AreaNumbers& book) {
  // The sink is declared outside the inner block, so the writer and then the line are destroyed
  // before the bytes are copied out, and whatever either does at its end is included. No area is
  // passed to the writer: end() is the only call made on it.
  CaptureSink sink;
  {
    OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
    NumberFileWriter writer(&out, &book);
    writer.end();
  }
  return sink.bytes();
}

// "TAG N N" for each tag with numbers left free, in the order told.
std::vector<std::string> freeNumbers(const AreaNumbers& book) {
  std::vector<std::string> free;
  // Two cursors are nested here: next() moves to a tag, and nextNumber() then yields that tag's
  // free numbers until it returns false. A tag with numbers 1 and 4 of which 1 was handed out
  // gives "A 4".
  NumberedTags tags(book, NumberedTags::Which::kFree);
  while (tags.next()) {
    std::string line(tags.tag());
    int64_t number = 0;
    while (tags.nextNumber(&number)) line += " " + std::to_string(number);
    free.push_back(line);
  }
  return free;
}

// A tag first gets its kept numbers in file order, one for each request, and only then a new one.
// A new number is one past the highest known, or firstNumber if that is larger: with "A 5" and
// 100, B gets 100 and C gets 101, but with "A 500" C gets 501.
TEST(AreaNumbers, NewTagsCountOnFromTheHighestNumberOrFirstnr) {
  struct Case {
    const char* name;
    std::string file;
    int64_t firstNumber;
    std::vector<std::string> tags;
    std::vector<int64_t> numbers;
    std::string written;  // the file afterwards
  };
  // Lines are written in rising order of number, not in file order, while the numbers within a
  // line keep their order: "A 7 3" stays 7 before 3. Tags match without regard to case, so "b"
  // receives B's -3.
  const Case cases[] = {
      {"firstnr above every kept number",
       "A 5\n",
       100,
       {"B", "A", "C"},
       {100, 5, 101},
       "A 5\nB 100\nC 101\n"},
      {"firstnr below the highest kept number",
       "A 500\nB -3\n",
       100,
       {"C", "b"},
       {501, -3},
       "B -3\nA 500\nC 501\n"},
      {"a kept tag's numbers in order, then new ones",
       "A 7 3\n",
       1,
       {"A", "A", "A"},
       {7, 3, 8},
       "A 7 3 8\n"},
      {"blanks, tabs and CR around the words", " A\t100 \r\n\n", 1, {"a"}, {100}, "A 100\n"},
      {"numbers of 18 digits, the most a number has",
       "A 999999999999999999 -999999999999999999\n",
       1,
       {"A", "A"},
       {999999999999999999, -999999999999999999},
       "A 999999999999999999 -999999999999999999\n"},
      {"past 32 bits",
       "A 2147483647\n",
       1,
       {"B", "A"},
       {2147483648, 2147483647},
       "A 2147483647\nB 2147483648\n"},
      {"lines out of order, numbers close together",
       "C 3\nA 1\nD 4 9\nB 2\n",
       1,
       {"B", "E"},
       {2, 10},
       "A 1\nB 2\nC 3\nD 4 9\nE 10\n"},
      {"lines out of order, numbers far apart",
       "C 300000000000\nA -100000000000\nB 7\n",
       1,
       {"Z"},
       {300000000001},
       "A -100000000000\nB 7\nC 300000000000\nZ 300000000001\n"},
      {"a blank last line without its line end", "A 1\n \t", 1, {"A"}, {1}, "A 1\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AreaNumbers> book;
    Status parsed = AreaNumbers::parse(c.file, &book);
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.reason();
    std::vector<int64_t> given;
    // Requests must run in the listed order: a repeated tag moves on to its next number, and a new
    // number raises the highest one for the requests after it.
    for (const std::string& tag : c.tags) given.push_back(book->numberFor(tag, c.firstNumber));
    EXPECT_EQ(given, c.numbers) << c.name;
    EXPECT_EQ(writtenFile(*book), c.written) << c.name;
  }
}

// The highest kept number is 7, so D takes 8. The two requests for F in either case use up 6 and
// 7, and the third gets 9. A's 4 and B's 2 are never asked for and count as free, yet they stay in
// the written file so that a later run can still find them.
TEST(AreaNumbers, TellsNewNumbersAndTheNumbersLeftFree) {
  std::unique_ptr<AreaNumbers> book;
  ASSERT_TRUE(AreaNumbers::parse("A 1 4\nB 2\nC 3\nF 6 7\n", &book).ok());
  book->numberFor("C", 1);
  book->numberFor("D", 1);
  book->numberFor("A", 1);
  book->numberFor("f", 1);
  book->numberFor("F", 1);
  book->numberFor("F", 1);
  ASSERT_EQ(book->newNumbers().size(), 2u);
  EXPECT_EQ(book->newNumbers()[0].tag, "D");
  EXPECT_EQ(book->newNumbers()[0].number, 8);
  EXPECT_EQ(book->newNumbers()[1].tag, "F");
  EXPECT_EQ(book->newNumbers()[1].number, 9);
  EXPECT_EQ(freeNumbers(*book), (std::vector<std::string>{"A 4", "B 2"}));
  // This counts tags, not numbers.
  EXPECT_EQ(book->freeTagCount(), 2u);
  EXPECT_EQ(writtenFile(*book), "A 1 4\nB 2\nC 3\nF 6 7 9\nD 8\n");
}

// Tags of any bytes, those no input gives included (a blank, NUL, LF),
// through three runs: each run reads the file the one before wrote and
// gives every tag the number the first gave it.
TEST(AreaNumbers, ThreeRunsOfAnyTagGiveTheSameNumbers) {
  // The tag with a NUL is built with its length, since a plain literal would end at the NUL.
  const std::vector<std::string> tags = {"ECHO\v7", "",     "A B",  std::string("N\0L", 3),
                                         "\xff",    "100%", "%41",  "TAB\t",
                                         "\n",      "\r",   "ECHO", "\x7f\x01",
                                         "echo\v7"};
  std::string file;
  std::vector<int64_t> first;
  for (int run = 1; run <= 3; ++run) {
    std::unique_ptr<AreaNumbers> book;
    Status parsed = AreaNumbers::parse(file, &book);
    ASSERT_TRUE(parsed.ok()) << "run " << run << ": " << parsed.reason();
    std::vector<int64_t> given;
    for (const std::string& tag : tags) given.push_back(book->numberFor(tag, 1));
    // The first run starts from an empty text and sets the numbers. The later runs must repeat
    // them without adding any and must write the same bytes.
    if (run == 1) {
      first = given;
    } else {
      EXPECT_EQ(given, first) << "run " << run;
      EXPECT_TRUE(book->newNumbers().empty()) << "run " << run;
      EXPECT_EQ(writtenFile(*book), file) << "run " << run;
    }
    file = writtenFile(*book);
  }
  // The last tag is the first in another case: the second area of that tag.
  EXPECT_EQ(first, (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  // Blanks, control bytes and DEL are written as "%" and two hex digits, and a lone "%" stands for
  // the empty tag. The percent sign is escaped too: the tag "%41" becomes "%2541", as otherwise it
  // would be read back as "A".
  EXPECT_EQ(file,
            "ECHO%0B7 1 13\n% 2\nA%20B 3\nN%00L 4\n\xff 5\n100%25 6\n%2541 7\nTAB%09 8\n%0A 9\n"
            "%0D 10\nECHO 11\n%7F%01 12\n");
}

// Every refusal names the line at fault, the first one in the file.
TEST(AreaNumbers, RefusesALineItWouldMisread) {
  struct Case {
    const char* name;
    std::string file;
    size_t line;
    std::string reason;
  };
  const Case cases[] = {
      {"a last line cut short", "A 100\nFIDONEWS 10", 2,
       "the line has no line end; the file may have been cut short"},
      {"a tag without a number", "A 100\n\nB \n", 3, "tag B has no number"},
      {"a lone escape is the empty tag, given twice", "% 1\n%\t2\n", 2,
       "tag % is given again; the first is on line 1"},
      {"an escaped letter is the letter", "A%42 1\nab 2\n", 2,
       "tag ab is given again; the first is on line 1"},
      {"19 digits", "A 1000000000000000000\n", 1, "\"1000000000000000000\" is not a number"},
      {"a number given twice near the first", "A 100 101\nB 102\nC 101\n", 3,
       "number 101 is given again; the first is on line 1"},
      {"a number given twice far from the first", "A 1\nB 900000000000\n\nC 900000000000\n", 4,
       "number 900000000000 is given again; the first is on line 2"},
      {"minus zero is zero", "A 0\nB -0\n", 2, "number -0 is given again; the first is on line 1"},
      {"the first fault of the file, whatever its kind", "A 5\nB 5\nC x\n", 2,
       "number 5 is given again; the first is on line 1"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AreaNumbers> book;
    Status parsed = AreaNumbers::parse(c.file, &book);
    ASSERT_FALSE(parsed.ok()) << c.name;
    EXPECT_EQ(parsed.where("numbers.txt"), "numbers.txt:" + std::to_string(c.line)) << c.name;
    EXPECT_EQ(parsed.reason(), c.reason) << c.name;
  }
}

// A file the older program wrote with ordinary tags reads as it did and is
// written back byte for byte; a "%" that starts no escape keeps its tag.
TEST(AreaNumbers, FilesOfOrdinaryTagsReadAsTheyDid) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> tags;  // each asked for once, in this order
    std::vector<int64_t> numbers;
    std::string written;
  };
  // In "100%OK" and "50%0" no two hex digits follow the percent sign, so it is read as itself. It
  // is written as "%25", which keeps the tag but changes the bytes. A tag found in another case
  // keeps the file's spelling.
  const Case cases[] = {
      {"FTN tags",
       "FIDONEWS 100\nR50.FILES 101 103\nnodelist_x 102\n",
       {"fidonews", "NODELIST_X", "r50.files", "R50.FILES"},
       {100, 102, 101, 103},
       "FIDONEWS 100\nR50.FILES 101 103\nnodelist_x 102\n"},
      {"code page 437 and UTF-8 bytes",
       "\x8e\x52GER 1\n\xc3\x84RGER 2\n",
       {"\xc3\x84RGER", "\x8e\x52GER"},
       {2, 1},
       "\x8e\x52GER 1\n\xc3\x84RGER 2\n"},
      {"a percent sign of an older file",
       "100%OK 7\n50%0 8\n",
       {"100%OK", "50%0"},
       {7, 8},
       "100%25OK 7\n50%250 8\n"},
  };
  for (const Case& c : cases) {
    std::unique_ptr<AreaNumbers> book;
    ASSERT_TRUE(AreaNumbers::parse(c.file, &book).ok()) << c.name;
    std::vector<int64_t> given;
    for (const std::string& tag : c.tags) given.push_back(book->numberFor(tag, 1));
    EXPECT_EQ(given, c.numbers) << c.name;
    EXPECT_TRUE(book->newNumbers().empty()) << c.name;
    EXPECT_EQ(writtenFile(*book), c.written) << c.name;
  }
}

}  // namespace
}  // namespace plovix
