// Runs the program on areas files that the revival's own editor saved: the
// editor rewrites the whole file and matches an area's division to a
// division key with exact case, so the run must keep the sysop's tables,
// give the same bytes twice and carry the key as the file spells it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

std::string fixture(const std::string& name) { return fixtureBytes("ng/maxcfg/" + name); }

// One [[area]] or [[division]] table of a file written one value a line.
struct Table {
  std::string header;
  std::map<std::string, std::string> values;  // key -> value text as written
};

std::vector<Table> tablesOf(const std::string& text) {
  std::vector<Table> tables;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.rfind("[[", 0) == 0) {
      tables.push_back(Table{line, {}});
    } else if (!tables.empty() && line.find(" = ") != std::string::npos) {
      size_t equals = line.find(" = ");
      tables.back().values[line.substr(0, equals)] = line.substr(equals + 3);
    }
  }
  return tables;
}

// Every [[area]] table whose division is `division` (quotes included), by name.
std::map<std::string, int> areaNamesIn(const std::string& text, const std::string& division) {
  std::map<std::string, int> names;
  for (const Table& table : tablesOf(text)) {
    if (table.header == "[[area]]" && table.values.at("division") == division) {
      ++names[table.values.at("name")];
    }
  }
  return names;
}

std::string lowered(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return text;
}

// The tables of `text` that are not Plovix's (division `division` in any
// case), in order.
std::vector<std::string> othersOf(const std::string& text, const std::string& division) {
  std::vector<std::string> others;
  for (const Table& table : tablesOf(text)) {
    auto found = table.values.find(table.header == "[[area]]" ? "division" : "key");
    if (found != table.values.end() && lowered(found->second) == lowered(division)) continue;
    std::string shown = table.header;
    for (const auto& value : table.values) shown += "|" + value.first + "=" + value.second;
    others.push_back(shown);
  }
  return others;
}

TEST(RevivalEditor, SavedFilesMergeToTheSameBytesTwiceWithEveryAreaOnce) {
  struct Case {
    const char* file;
    const char* division;  // as the file's [[division]] table spells it
  };
  const Case cases[] = {
      {"ui1.toml", "\"tick\""}, {"exp.toml", "\"tick\""}, {"case-ui.toml", "\"Tick\""}};
  for (const Case& c : cases) {
    ScratchDirectory dir;
    dir.copyFilesFrom(testDataPath("ng/maxcfg"));
    const std::string old = fixture(c.file);
    dir.writeFile("areas.toml", old);
    ProgramRun first = dir.run({});
    ASSERT_EQ(first.exitStatus, 0) << c.file << first.err;
    std::string merged = dir.readFile("areas.toml").value_or("");
    ProgramRun second = dir.run({});
    ASSERT_EQ(second.exitStatus, 0) << c.file << second.err;
    EXPECT_EQ(dir.readFile("areas.toml"), merged) << c.file;

    // Each of the six areas once, with the key exactly as the table has it,
    // so that the editor's next save keeps them in their division.
    std::map<std::string, int> expected = {{"\"100\"", 1}, {"\"101\"", 1}, {"\"102\"", 1},
                                           {"\"103\"", 1}, {"\"104\"", 1}, {"\"105\"", 1}};
    EXPECT_EQ(areaNamesIn(merged, c.division), expected) << c.file;
    EXPECT_EQ(merged.find("division = \"tick\"") == std::string::npos,
              std::string(c.division) != "\"tick\"")
        << c.file;
    // The sysop's tables (the editor's detached copies included) stay as
    // they were, in their order.
    EXPECT_EQ(othersOf(merged, c.division), othersOf(old, c.division)) << c.file;
    EXPECT_EQ(merged.find("key = " + std::string(c.division)),
              merged.rfind("key = " + std::string(c.division)))
        << c.file;
  }
}

// The [[area]] tables of `text` as name -> description and types.
std::map<std::string, std::string> areasByName(const std::string& text) {
  std::map<std::string, std::string> areas;
  for (const Table& table : tablesOf(text)) {
    if (table.header != "[[area]]") continue;
    areas[table.values.at("name")] =
        table.values.at("description") + " " + table.values.at("types");
  }
  return areas;
}

// With ngname tag a caller's saved area (KEY.NAME) survives an area
// inserted before it; ngtypes gives the types.
TEST(RevivalEditor, NamesByTagStayWhenAnAreaIsInserted) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng/maxcfg"));
  dir.writeFile("plovix.cfg", fixture("plovix.cfg") +
                                  "ngname       tag\n"
                                  "ngtypes      FIDONEWS  freetime FreeSize\n"
                                  "ngtypes      NODE*     Free\n");
  ProgramRun first = dir.run({});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  std::map<std::string, std::string> before = areasByName(dir.readFile("areas.toml").value_or(""));
  const std::map<std::string, std::string> expected = {
      {"\"OS2UTIL\"", "\"OS/2 utilities and tools\" []"},
      {"\"OS2GAMES\"", "\"Games for OS/2\" []"},
      {"\"DOSUTIL\"", "\"DOS utilities\" []"},
      {"\"NODEDIFF\"", "\"Weekly nodelist differences for zone 2\" [\"Free\"]"},
      {"\"SYSOP\"", "\"Files for the sysop [internal]\" []"},
      {"\"FIDONEWS\"",
       "\"FidoNews, the weekly newsletter of FidoNet, ever\" [\"FreeTime\", \"FreeSize\"]"},
  };
  EXPECT_EQ(before, expected);

  std::string input = fixture("ttick.cfg");
  input.insert(input.find("Area  OS2GAMES"),
               "Area  LINUX     d:\\files\\LINUX\\     Linux software\n");
  dir.writeFile("ttick.cfg", input);
  ProgramRun second = dir.run({});
  ASSERT_EQ(second.exitStatus, 0) << second.err;
  std::map<std::string, std::string> after = areasByName(dir.readFile("areas.toml").value_or(""));
  std::map<std::string, std::string> grown = expected;
  grown["\"LINUX\""] = "\"Linux software\" []";
  EXPECT_EQ(after, grown);
}

TEST(RevivalEditor, CheckNamesTheKeyWhoseCaseDiffers) {
  ScratchDirectory dir;
  dir.copyFilesFrom(testDataPath("ng/maxcfg"));
  dir.writeFile("areas.toml", fixture("case-ui.toml"));
  ProgramRun check = dir.run({"--check"});
  EXPECT_EQ(check.exitStatus, 0) << check.out;
  EXPECT_NE(
      check.out.find("areas.toml:10: warning: key \"Tick\" of the [[division]] table differs in "
                     "case from ngdivision \"tick\"; Plovix's areas carry \"Tick\", as the "
                     "revival's editor compares keys exactly\n"),
      std::string::npos)
      << check.out;

  dir.writeFile("areas.toml", fixture("ui1.toml"));
  check = dir.run({"--check"});
  EXPECT_EQ(check.out.find("differs in case"), std::string::npos) << check.out;
}

}  // namespace
}  // namespace plovix
