/*
 * Runs the reader of echo lists over lists held in memory and compares the entries it yields with
 * those expected. The tables of cases go through expectEntries() to readEntries(), which primes a
 * reader, takes entries until there are no more and then asks for the status. Each list is read
 * with several chunk sizes, so that a result that depends on where a read ends shows up. Sources
 * that fail have a test of their own, as readEntries() expects every read to succeed.
 */
#include "echolist/echo_list_reader.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "support/string_byte_source.h"

namespace plovix {

namespace {

// 0 delivers the list in one read; 1 and 3 put read boundaries everywhere.
constexpr size_t kChunkSizes[] = {0, 1, 3};

// Each usable line as "LINE|TAG|DESCRIPTION".
std::vector<std::string> readEntries(const std::string& list, size_t chunk) {
  StringByteSource source(list, chunk);
  EchoListReader reader(&source);
  // EXPECT and not ASSERT, because the ASSERT macros of gtest return without a value and do not
  // compile in a function that returns one.
  EXPECT_TRUE(reader.prime().ok());
  std::vector<std::string> entries;
  EchoListEntry entry;
  // The same entry is passed to every call, so its fields are copied into a string before the next
  // one.
  while (reader.next(&entry)) {
    entries.push_back(std::to_string(entry.line) + "|" + entry.tag + "|" + entry.description);
  }
  // next() also returns false when a read fails; only the status tells a list read to its end from
  // one cut short.
  EXPECT_TRUE(reader.status().ok());
  return entries;
}

struct ListCase {
  const char* name;
  std::string list;
  // In the form of readEntries(). Lines that give no entry are still counted: after two unusable
  // lines the third gives "3|V|Vee".
  std::vector<std::string> entries;
};

// A pointer and a count, so that tables of different lengths can share it. A mismatch does not
// stop the loop, and its message names the case and the chunk size.
void expectEntries(const ListCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    for (size_t chunk : kChunkSizes) {
      EXPECT_EQ(readEntries(cases[i].list, chunk), cases[i].entries)
          << cases[i].name << ", reads of " << chunk;
    }
  }
}

// After the keyword and the tag come an optional level, all digits, and an optional flags word,
// one that holds "!"; what is left is the description. In "Area T 0 12 monkeys" the 0 is the
// level, and 12 has no mark, so the text starts there. In "Area T 0 Hey! listen" the word "Hey!"
// passes for flags and only "listen" remains. A line with nothing left gives no entry, and a run
// of 65 digits is too long for a level and becomes text.
const ListCase kAreaFormCases[] = {
    {"RAID form",
     "Area RETRONET.DOCS 0 ! Retro computing documents\n",
     {"1|RETRONET.DOCS|Retro computing documents"}},
    {"keyword in any case, longer level",
     "AREA NODELIST 12 Nodelists\narea X 007 Seven\n",
     {"1|NODELIST|Nodelists", "2|X|Seven"}},
    {"no level",
     "Area AGN_ANSI_ART_PACKS ANSI art packs\n",
     {"1|AGN_ANSI_ART_PACKS|ANSI art packs"}},
    {"flags without a level", "Area T ! Text\n", {"1|T|Text"}},
    // A tag longer than any area's is not held: its line describes nothing.
    {"tag past the room, both forms",
     "Area " + std::string(AreaDefinition::kWordRoom + 1, 'T') + " 0 ! Text\n" +
         std::string(AreaDefinition::kWordRoom + 1, 'U') + " Text\nArea V Vee\n",
     {"3|V|Vee"}},
    {"tag of the room whole",
     std::string(AreaDefinition::kWordRoom, 'T') + " Text\n",
     {"1|" + std::string(AreaDefinition::kWordRoom, 'T') + "|Text"}},
    {"flags holding more than the mark",
     "Area T 0 !AB Text\nArea U 0 a!b Text\n",
     {"1|T|Text", "2|U|Text"}},
    // Greedy and in order: one level, then one flags word; the rest is text.
    {"second word of digits is text", "Area T 0 12 monkeys\n", {"1|T|12 monkeys"}},
    {"level after the flags is text", "Area T ! 0 Text\n", {"1|T|0 Text"}},
    {"marks inside the description are text",
     "Area T 0 ! Wow! 42 tools !\n",
     {"1|T|Wow! 42 tools !"}},
    {"first word holding a mark is the flags", "Area T 0 Hey! listen\n", {"1|T|listen"}},
    {"digits with letters are text", "Area T 12abc Text\n", {"1|T|12abc Text"}},
    {"dash is text in the Area form", "Area T - Text\n", {"1|T|- Text"}},
    {"level and nothing else", "Area T 2024\nArea U 0 !\nArea V 0 ! \t\n", {}},
    {"keyword alone", "Area\nArea  \t\nArea", {}},
    {"blanks and tabs between words",
     "  \tArea\tT\t0\t!\tText  with \t gaps\t \n",
     {"1|T|Text  with \t gaps"}},
    {"mark as long as its room",
     "Area T " + std::string(64, '0') + " Text\nArea U " + std::string(65, '0') + " Text\n",
     {"1|T|Text", "2|U|" + std::string(65, '0') + " Text"}},
};

TEST(EchoListReader, AreaForm) { expectEntries(kAreaFormCases, std::size(kAreaFormCases)); }

// Without the keyword only a dash standing alone after the tag is dropped, and only once: "T - -
// twice" gives "- twice", while "-Dashing" keeps its dash. "V -" has no text left and gives no
// entry. The keyword is tested first, so "AREA - Text" describes a tag named "-".
const ListCase kPlainFormCases[] = {
    {"tag and text", "TQW_UTIL Utilities for the BBS\n", {"1|TQW_UTIL|Utilities for the BBS"}},
    {"dash between", "TQW_UTIL - Utilities\n", {"1|TQW_UTIL|Utilities"}},
    // Only the Area form has a level: digits are the description's start.
    {"digits are text", "ARCHIVE 2024 archives\n", {"1|ARCHIVE|2024 archives"}},
    {"dash joined to the text", "T -Dashing\n", {"1|T|-Dashing"}},
    {"second dash is text", "T - - twice\n", {"1|T|- twice"}},
    {"flags are text", "T ! bang\n", {"1|T|! bang"}},
    {"tag alone", "T\nU \t\nV -\nW - \n", {}},
    {"keyword tags are the Area form", "AREA - Text\n", {"1|-|Text"}},
};

TEST(EchoListReader, PlainForm) { expectEntries(kPlainFormCases, std::size(kPlainFormCases)); }

// Lists holding a NUL are built with an explicit length, because a string made from the bare
// literal would end at the first NUL. In "TA\0G Text" the tag ends at the NUL, the G is passed
// over and the text still follows; a line that starts with a NUL has an empty tag and gives no
// entry.
const ListCase kLineCases[] = {
    {"comments and blank lines",
     "; FILEBONE.NA\n% header\n\n# total\n  \t; indented\n \nT Text\n  Area U 0 ! More\n",
     {"7|T|Text", "8|U|More"}},
    {"comment marks after the first byte are text",
     "T Text ; # %\nArea ;U Text\n",
     {"1|T|Text ; # %", "2|;U|Text"}},
    {"trailing blanks, tabs, VT and FF",
     "T Text \t\x0B\x0C \nU Text\x0C\n",
     {"1|T|Text", "2|U|Text"}},
    {"CR LF and a final Ctrl-Z", "T One\r\nU Two\r\n\x1A", {"1|T|One", "2|U|Two"}},
    {"Ctrl-Z inside is text",
     "T A\x1A"
     "B\n",
     {"1|T|A\x1A"
      "B"}},
    {"byte-order mark", "\xEF\xBB\xBFT Text\n", {"1|T|Text"}},
    {"no line end at the end", "T Text", {"1|T|Text"}},
    {"UTF-8 as written",
     "T B\xC3\xBC"
     "cher\n",
     {"1|T|B\xC3\xBC"
      "cher"}},
    // A NUL ends the text after the tag as it ends every rest of a line, and
    // a word as it ends every word; the next line is read on its own.
    {"NUL ends the description",
     std::string("T Text\0more\nU Te\0\nV Two \0x\n", 26),
     {"1|T|Text", "2|U|Te", "3|V|Two"}},
    {"NUL before the description", std::string("T \0Text\nArea U 0\0 ! Text\n", 24), {}},
    {"NUL in the tag", std::string("TA\0G Text\n\0V Text\n", 18), {"1|TA|Text"}},
};

TEST(EchoListReader, Lines) { expectEntries(kLineCases, std::size(kLineCases)); }

// Exactly as long as the longest description the reader keeps. With two bytes less and "   x"
// behind it, two of the three blanks still fit and stay, since text follows them, though the x
// itself is lost. When only blanks follow, even 3000 of them, they end the line and all go. It
// must be defined before kLongLineCases, which is built from it.
const std::string kRead(EchoListReader::kDescriptionRead, 'd');

// Long lines: the description keeps what any conversion can need, blanks
// of any length pass, and the next line is read on its own.
const ListCase kLongLineCases[] = {
    {"description past what is kept",
     "T " + kRead + "more\nU Next\n",
     {"1|T|" + kRead, "2|U|Next"}},
    {"blanks inside what is kept stay",
     "T " + kRead.substr(2) + "   x\n",
     {"1|T|" + kRead.substr(2) + "  "}},
    {"blanks that end a long line go",
     "T " + kRead.substr(2) + std::string(3000, ' ') + "\n",
     {"1|T|" + kRead.substr(2)}},
    {"long runs of blanks between the words",
     "Area T" + std::string(2000, ' ') + "0" + std::string(2000, '\t') + "!" +
         std::string(2000, ' ') + "Text\n",
     {"1|T|Text"}},
    {"long tag", std::string(3000, 't') + " Text\n", {"1|" + std::string(3000, 't') + "|Text"}},
    {"NUL ends a long line's text",
     std::string("T Te\0", 6) + std::string(2000, 'x') + " y\nArea U 0" + std::string(2000, ' ') +
         std::string("\0! Text\n", 8),
     {"1|T|Te"}},
    {"long comment", "; " + std::string(5000, 'c') + "\nT Text\n", {"2|T|Text"}},
};

TEST(EchoListReader, LongLines) { expectEntries(kLongLineCases, std::size(kLongLineCases)); }

// A source can fail at once, which prime() reports, or after a good start, which shows only in the
// status after the last next().
TEST(EchoListReader, ReadFailures) {
  StringByteSource first("T Text\n");
  first.failFrom(0);
  EchoListReader unread(&first);
  EXPECT_FALSE(unread.prime().ok());

  // One byte per read, so the bytes before the fault do arrive. Offset 10 lies inside the second
  // line, behind "U T": the first line is 7 bytes long with its line end.
  StringByteSource later("T Text\nU Text\n" + std::string(100000, ';'), 1);
  later.failFrom(10);
  EchoListReader reader(&later);
  ASSERT_TRUE(reader.prime().ok());
  EchoListEntry entry;
  // The entries do not matter here; the loop has to end by itself despite the fault, and the
  // status is asked afterwards.
  while (reader.next(&entry)) {
  }
  EXPECT_FALSE(reader.status().ok());
}

}  // namespace
}  // namespace plovix
