/*
 * Checks how an areas file that already exists is merged with the areas of a new run.
 * TomlMerge::split() reads the old text for one division key and either refuses it with a line
 * number and a reason or hands back a merge object; writeBefore(), the new areas and writeAfter()
 * then go out in that order. merged() plays that sequence into a CaptureSink for the tests that
 * compare whole files, where a single lost or added byte shows.
 */
#include "output/toml_merge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/ng_division.h"
#include "output/ng_settings.h"
#include "support/capture_sink.h"
#include "support/program_run.h"

namespace plovix {
namespace {

// Goes into the result only where the old file has no [[division]] with the key "tick"; a table
// found there is kept as it stands.
const std::string kDivision =
    ngDivisionTable("tick", "Files from the tick feeds", kDefaultNgDescriptionWidth);

// This run's areas, as the writer hands them over.
const std::string kNew =
    "\n[[area]]\nname = \"100\"\ndivision = \"tick\"\ndownload = \"data/files/a/\"\n"
    "\n[[area]]\nname = \"101\"\ndivision = \"tick\"\ndownload = \"data/files/b/\"\n";

// An area of the sysop's, `division` its division value as written.
std::string area(const std::string& name, const std::string& division) {
  // The division value goes in as it is, quotes included, so a caller can also pass a comment
  // after it or a second division line.
  return "\n[[area]]\nname = \"" + name +
         "\"\ndescription = \"Sysop's own\"\ndivision = " + division +
         "\ndownload = \"data/files/own/\"\n";
}

// A [[division]] table, `key` as written.
std::string division(const std::string& key, const std::string& description) {
  // Eight lines with the blank one in front; the line number in the Counts test depends on that.
  return "\n[[division]]\nname = \"Name\"\nkey = " + key + "\ndescription = \"" + description +
         "\"\nacs = \"Sysop\"\ndisplay_file = \"\"\nlevel = 0\n";
}

// An area of an earlier run, with another download path than kNew's.
std::string oldOwn(const std::string& name, const std::string& division = "\"tick\"") {
  // The download path and the types line differ from kNew's, so an old area 100 that survived the
  // merge could not pass for the new one.
  return "\n[[area]]\nname = \"" + name + "\"\ndivision = " + division +
         "\ndownload = \"data/files/old/\"\ntypes = []\n";
}

// `old` merged with `areas` (kNew unless given): what a run writes into the
// file.
std::string merged(const std::string& old, std::string_view key = "tick",
                   const std::string& areas = kNew) {
  std::unique_ptr<TomlMerge> merge;
  Status split = TomlMerge::split(old, key, kDivision, &merge);
  // A refusal comes back as text, so the comparison in the calling test fails and prints the line
  // and the reason.
  if (!split.ok()) return "refused at line " + std::to_string(split.line()) + ": " + split.reason();
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  merge->writeBefore(&out);
  // textLead() belongs directly ahead of the first area byte, and textStarted() tells the merge
  // that areas are being written. Without an area both are skipped, which lets an old last line
  // keep its missing line end; writeAfter() runs in either case.
  if (!areas.empty()) {
    out.writeBytes(merge->textLead());
    merge->textStarted();
  }
  out.writeBytes(areas);
  merge->writeAfter(&out);
  return sink.bytes();
}

struct MergeCase {
  const char* name;
  std::string old;
  std::string expected;
};

std::vector<MergeCase> mergeCases() {
  const std::string stock = fixtureBytes("ng/stock/areas.toml");
  const std::string preamble = "# File areas of the BBS\n# kept by hand\n";
  const std::string crlfArea =
      "\r\n[[area]]\r\nname = \"0\"\r\ndivision = \"\"\r\ndownload = \"data/files/own\"\r\n";
  // Its words claim it for Plovix, but only its place counts: it stands behind a replaced area and
  // ahead of a kept table, so it stays with that table.
  const std::string comment = "# the tick areas follow; this comment is Plovix's\n";
  // The new areas take the place of the division's first old area and its later ones vanish; with
  // no old one they go to the end. Areas 100, 7, 101, 8 and 102, with 7 and 8 not of "tick", thus
  // become the new block, 7 and 8. A missing division table goes behind the last [[division]], or
  // directly ahead of the new areas in a file that has none.
  return {
      {"empty file", "", kDivision + kNew},
      {"stock areas only", stock, stock + kDivision + kNew},
      {"stock and an earlier run",
       stock + kDivision + oldOwn("100") + oldOwn("101") + oldOwn("102"), stock + kDivision + kNew},
      {"preamble kept", preamble + area("0", "\"\""),
       preamble + area("0", "\"\"") + kDivision + kNew},
      {"division table edited by the sysop",
       division("\"tick\"", "Fresh from the hubs") + area("0", "\"\"") + oldOwn("100"),
       division("\"tick\"", "Fresh from the hubs") + area("0", "\"\"") + kNew},
      {"CR LF file", crlfArea + "\r\n" + "[[area]]\r\ndivision = \"tick\"\r\n" + crlfArea,
       crlfArea + kDivision + kNew + crlfArea},
      {"comments between tables stay with the table after them",
       area("0", "\"\"") + "# about area 1\n" + area("1", "\"\"") + oldOwn("100") + comment +
           area("2", "\"\"  # mine"),
       area("0", "\"\"") + "# about area 1\n" + area("1", "\"\"") + kDivision + kNew + comment +
           area("2", "\"\"  # mine")},
      {"a comment after Plovix's last area stays before the sysop's next table",
       oldOwn("100") + oldOwn("101") + "\n# ---- my own areas below ----\n" + area("0", "\"\""),
       kDivision + kNew + "\n# ---- my own areas below ----\n" + area("0", "\"\"")},
      {"a comment before Plovix's first area stays, the blank line after it goes with the area",
       area("0", "\"\"") + "\n# the tick areas\n" + oldOwn("100") + oldOwn("101"),
       area("0", "\"\"") + "\n# the tick areas\n" + kDivision + kNew},
      {"a comment at the start of the file before Plovix's area",
       "# my areas file\n" + oldOwn("100") + area("0", "\"\""),
       "# my areas file\n" + kDivision + kNew + area("0", "\"\"")},
      {"a comment inside Plovix's table goes with it",
       "\n[[area]]\n# written by Plovix\ndivision = \"tick\"\nname = \"1\"\n" + area("0", "\"\""),
       kDivision + kNew + area("0", "\"\"")},
      {"the file's end stays after the last table",
       area("0", "\"\"") + oldOwn("100") + "\n# end of my areas\n\n",
       area("0", "\"\"") + kDivision + kNew + "\n# end of my areas\n\n"},
      {"key in another letter case",
       division("\"TICK\"", "x") + oldOwn("100", "\"Tick\"") + area("0", "\"\""),
       division("\"TICK\"", "x") + kNew + area("0", "\"\"")},
      {"division written with escapes as the revival reads them",
       division("\"t\\x69ck\"", "x") + oldOwn("100", "\"ti\\x63k\""),
       division("\"t\\x69ck\"", "x") + kNew},
      {"two divisions, the new one after the last",
       division("\"local\"", "a") + division("\"cdrom\"", "b") + area("0", "\"local\""),
       division("\"local\"", "a") + division("\"cdrom\"", "b") + kDivision +
           area("0", "\"local\"") + kNew},
      {"other divisions' areas interleaved",
       division("\"tick\"", "x") + oldOwn("100") + area("7", "\"cdrom\"") + oldOwn("101") +
           area("8", "\"\"") + oldOwn("102"),
       division("\"tick\"", "x") + kNew + area("7", "\"cdrom\"") + area("8", "\"\"")},
      {"the last division value counts",
       area("0", "\"tick\"\ndivision = \"\"") + oldOwn("100", "\"\"\ndivision = \"tick\""),
       area("0", "\"tick\"\ndivision = \"\"") + kDivision + kNew},
      {"last line without a line end", "[[area]]\nname = \"0\"",
       "[[area]]\nname = \"0\"\n" + kDivision + kNew},
      {"header with blanks and a comment",
       "  [[ area ]]  # old\ndivision = \"tick\"\n[[area]]\nname = \"0\"\n",
       kDivision + kNew + "[[area]]\nname = \"0\"\n"},
      {"other tables and keys kept", "title = \"x\"\n[general]\nkey = 1\n" + area("0", "\"\""),
       "title = \"x\"\n[general]\nkey = 1\n" + area("0", "\"\"") + kDivision + kNew},
  };
}

TEST(TomlMerge, KeepsEveryByteOutsideTheDivision) {
  for (const MergeCase& c : mergeCases()) {
    std::string once = merged(c.old);
    EXPECT_EQ(once, c.expected) << c.name;
    // A second run on its own output changes nothing.
    EXPECT_EQ(merged(once), once) << c.name;
  }
}

TEST(TomlMerge, OtherKeyLeavesTheTickDivisionAlone) {
  std::string old = division("\"tick\"", "x") + oldOwn("100");
  std::string local = ngDivisionTable("local", "Local", kDefaultNgDescriptionWidth);
  std::unique_ptr<TomlMerge> merge;
  ASSERT_TRUE(TomlMerge::split(old, "local", local, &merge).ok());
  ASSERT_TRUE(merge);
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  // Nothing is written between the two calls, so the bytes show just what was kept and the table
  // put in: the local one lands behind the last [[division]], ahead of the tick area.
  merge->writeBefore(&out);
  merge->writeAfter(&out);
  EXPECT_EQ(sink.bytes(), division("\"tick\"", "x") + local + oldOwn("100"));
  // Area 100 belongs to "tick", so a merge for "local" counts it as kept.
  EXPECT_EQ(merge->counts().keptAreas, 1u);
  EXPECT_EQ(merge->counts().replacedAreas, 0u);
}

TEST(TomlMerge, Counts) {
  std::string old = division("\"tick\"", "x") + division("\"cdrom\"", "y") +
                    division("\"Tick\"", "again") + oldOwn("100") + area("0", "\"\"") +
                    oldOwn("101") + area("1", "\"cdrom\"") + area("2", "\"gone\"");
  std::unique_ptr<TomlMerge> merge;
  ASSERT_TRUE(TomlMerge::split(old, "tick", kDivision, &merge).ok());
  ASSERT_TRUE(merge);
  const TomlMergeCounts& counts = merge->counts();
  EXPECT_EQ(counts.replacedAreas, 2u);
  // Kept are area 0 without a division, 1 of "cdrom" and 2, whose division "gone" has no table in
  // the file.
  EXPECT_EQ(counts.keptAreas, 3u);
  // The repeated table counts as kept too: it is reported, not removed.
  EXPECT_EQ(counts.keptDivisions, 3u);
  EXPECT_TRUE(counts.divisionFound);
  EXPECT_EQ(counts.repeatedDivisionLines, (std::vector<size_t>{18}));
}

// line counts from 1 within old. words is only a fragment of the reason, so the rest of the
// wording can change without touching the cases.
struct RefusalCase {
  const char* name;
  std::string old;
  size_t line;
  const char* words;  // in the reason
};

TEST(TomlMerge, RefusesWhatItCannotSplitSafely) {
  const std::string head = "[[area]]\nname = \"0\"\n";  // lines 1 and 2
  const RefusalCase cases[] = {
      {"single-quoted division", head + "division = 'tick'\n", 3, "division of an [[area]]"},
      {"unterminated division", head + "division = \"tick\n", 3, "double quotes"},
      {"division ending in a backslash", head + "division = \"tick\\\"\n", 3, "double quotes"},
      {"division that is a number", head + "division = 5\n", 3, "double quotes"},
      {"text after the division", head + "division = \"tick\" local\n", 3, "double quotes"},
      {"single-quoted key of a division", "[[division]]\nkey = 'tick'\n", 2,
       "key of a [[division]]"},
      {"multi-line basic string", head + "description = \"\"\"\n[[area]]\n\"\"\"\n", 3,
       "multi-line string"},
      {"multi-line literal string", "x = 1\ndescription = '''a\n", 2, "multi-line string"},
      {"array left open", head + "types = [\"a\",\n\"b\"]\n", 3, "left open"},
      {"inline table left open", "[general]\nx = { a = 1,\n", 2, "left open"},
      {"a line of 4,095 bytes", head + "description = \"" + std::string(4079, 'x') + "\"\n", 3,
       "4,095 bytes"},
      {"a comment of 4,096 bytes without a line end", head + "#" + std::string(4095, '#'), 3,
       "4,095 bytes"},
  };
  for (const RefusalCase& c : cases) {
    std::unique_ptr<TomlMerge> merge;
    Status refusal = TomlMerge::split(c.old, "tick", kDivision, &merge);
    EXPECT_FALSE(refusal.ok()) << c.name;
    // A refusal leaves the pointer empty, so there is nothing to write from.
    EXPECT_FALSE(merge) << c.name;
    EXPECT_EQ(refusal.line(), c.line) << c.name;
    EXPECT_NE(refusal.reason().find(c.words), std::string::npos)
        << c.name << ": " << refusal.reason();
  }
}

// A table [area] or [division] cannot stand beside the [[area]] and
// [[division]] tables of one TOML file, and a merged file always holds
// [[division]] tables and, once there is an area, [[area]] tables: it is
// refused at its own header, before or after those tables, quoted or not.
TEST(TomlMerge, RefusesATableThatCannotStandBesideTheArrayTables) {
  const std::string own = "[[area]]\nname = \"0\"\ndivision = \"\"\n";  // lines 1 to 3
  const RefusalCase cases[] = {
      {"[area] after [[area]]", own + "\n[area]\nname = \"x\"\n", 5, "a table [area]"},
      {"[area] before [[area]]", "[area]\nname = \"x\"\n\n" + own, 1, "a table [area]"},
      {"[area] alone", "# the sysop's\n[area]\nname = \"x\"\n", 2, "a table [area]"},
      {"[area] beside [[division]]", "[[division]]\nkey = \"tick\"\n[area]\n", 3, "a table [area]"},
      {"[division] after [[division]]", "[[division]]\nkey = \"tick\"\n[division]\n", 3,
       "a table [division]"},
      {"[division] before [[area]]", "[division]\nkey = \"x\"\n" + own, 1, "a table [division]"},
      {"the key in double quotes", own + "[ \"area\" ]  # mine\n", 4, "a table [area]"},
      {"the key in single quotes", own + "['division']\n", 4, "a table [division]"},
      {"blanks inside the brackets", own + "[\tarea ]\n", 4, "a table [area]"},
      {"the first of two", own + "[division]\n[area]\n", 4, "a table [division]"},
  };
  for (const RefusalCase& c : cases) {
    std::unique_ptr<TomlMerge> merge;
    Status refusal = TomlMerge::split(c.old, "tick", kDivision, &merge);
    EXPECT_FALSE(refusal.ok()) << c.name;
    EXPECT_FALSE(merge) << c.name;
    EXPECT_EQ(refusal.line(), c.line) << c.name;
    EXPECT_NE(refusal.reason().find(c.words), std::string::npos)
        << c.name << ": " << refusal.reason();
  }
}

// A run that writes no area leaves an old last line without its line end
// as it is: the same bytes twice are the same file.
TEST(TomlMerge, NoAreaAddsNoLineEnd) {
  // The last case cuts its area right behind the name: substr(0, 20) takes a line end, 8 bytes of
  // header, a line end and the 10 bytes of the name line.
  const std::string cases[] = {
      kDivision + area("0", "\"\"") + "# last",
      kDivision + oldOwn("100") + area("0", "\"\"") + "name = \"x\"",
      kDivision + "[[area]]\ndivision = \"tick\"\n" + area("0", "\"\"").substr(0, 20),
  };
  for (const std::string& old : cases) {
    // The second result is compared with the first and not with old, because two of the cases lose
    // a tick area in the first run.
    std::string once = merged(old, "tick", "");
    EXPECT_NE(once.back(), '\n') << old;
    EXPECT_EQ(merged(once, "tick", ""), once) << old;
  }
  // Just under the revival's limit is merged.
  std::string longest = "[[area]]\ndescription = \"" + std::string(4078, 'x') + "\"\n";
  // 15 + 4,078 + 1 makes 4,094 bytes without the line end, one less than the shortest line
  // refused.
  EXPECT_EQ(merged(longest), longest + kDivision + kNew);
}

TEST(TomlMerge, AcceptsWhatOnlyLooksLikeTrouble) {
  const std::string cases[] = {
      "[[area]]\ndivision = \"\"  # a \"\"\" in a comment\n",
      "[[area]]\ndescription = \"[not an array\"\ntypes = [\"a\", \"b]\"]\n",
      "# division = 'tick'\n[[area]]\nname = 'x'\n",
      "[[other]]\ndivision = 'tick'\n",
      // Tables of other names, and what only looks like [area] or [division].
      "[areas]\nx = 1\n",
      "[\"area list\"]\nx = 1\n",
      "[general]\ndivision = \"[division]\"\n",
      "# [area]\n[[other]]\nx = 1\n",
  };
  for (const std::string& old : cases) {
    // The cases end in a line end and hold neither a [[division]] table nor an area of "tick", so
    // the table and the areas are simply appended.
    EXPECT_EQ(merged(old), old + kDivision + kNew) << old;
  }
}

}  // namespace
}  // namespace plovix
