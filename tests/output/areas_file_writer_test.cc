/*
 * Checks the table written for each area: how its description is escaped and cut, its paths
 * mapped, its strings quoted, and which areas are left out. The helper functions are tested alone
 * first, then through the writer, which sends its lines through an OutputLine into a capturing
 * sink. Settings are handed over by address and outlive the writer in each test. A golden file
 * compares a whole run, from the tick reader to the finished bytes, with a text written by hand.
 * The last tests cover the division key and the size limits, at and just past each bound.
 */
#include "output/areas_file_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "output/ng_division.h"
#include "support/capture_sink.h"
#include "support/program_run.h"
#include "support/string_byte_source.h"
#include "ttick/ttick_reader.h"

namespace plovix {
namespace {

// The defaults give number 1, no download path and the level "Disgrace", so a case names only what
// it is about. The record sizes worked out in the last test count on the one-digit name "1".
AreaDefinition makeArea(std::string tag, std::string description, std::string downloadPath = "",
                        std::string accessLevel = "Disgrace", int64_t number = 1) {
  AreaDefinition area;
  area.tag = std::move(tag);
  area.description = std::move(description);
  area.downloadPath = std::move(downloadPath);
  area.accessLevel = std::move(accessLevel);
  area.number = number;
  return area;
}

// Everything one writeArea call wrote, and how many writes it took.
std::string tomlOf(const AreaDefinition& area, const NgSettings& settings,
                   size_t* writes = nullptr) {
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  // The writer is a temporary that is gone at the end of this statement, while the line and the
  // sink live on, so the bytes and the number of writes are read after it has finished.
  AreasFileWriter(&out, &settings).writeArea(area);
  if (writes != nullptr) *writes = sink.writes().size();
  return sink.bytes();
}

// This must stand above the case tables: constants of one source file are initialized in the order
// of their definitions, and the tables build their expected texts from this string.
const std::string kTagField = "T" + std::string(14, ' ');  // a one-byte tag in its 15 columns

// The expected text is the description before TOML quoting, with the padded tag in front.
struct DescriptionCase {
  const char* name;
  AreaDefinition area;
  std::string expected;
};

// At a width of 71 the tag column leaves 56 bytes for the text. A "|" or "$" takes two bytes once
// doubled, and "|DF{" takes seven as "|{|DF}{", which no longer contains the code itself. Such a
// piece goes in whole or not at all, and the text ends at the first that does not fit: after 54
// letters "||" ends at 71, after 55 it would reach 72 and is dropped. A literal is split after
// "\x7F" because the "c" that follows would be read as a hex digit.
const DescriptionCase kDescriptionCases[] = {
    {"short tag filled to 15 columns", makeArea("OS2UTIL", "Tools"), "OS2UTIL        Tools"},
    {"tag of 15 is followed at once", makeArea("ABCDEFGHIJKLMNO", "x"), "ABCDEFGHIJKLMNOx"},
    {"longer tag is never cut", makeArea("ABCDEFGHIJKLMNOPQ", "x"), "ABCDEFGHIJKLMNOPQx"},
    {"empty description leaves the tag field", makeArea("T", ""), kTagField},
    {"trailing blanks of the description kept", makeArea("T", "x  "), kTagField + "x  "},
    {"pipe doubled", makeArea("T", "a|b"), kTagField + "a||b"},
    {"dollar doubled", makeArea("T", "$D05-5$"), kTagField + "$$D05-5$$"},
    {"file code split", makeArea("T", "|DF{/etc/passwd}"), kTagField + "|{|DF}{/etc/passwd}"},
    {"other cases of the file code are plain pipes", makeArea("T", "|df{:x} |Df{ |DF"),
     kTagField + "||df{:x} ||Df{ ||DF"},
    {"pipe before the file code", makeArea("T", "||DF{"), kTagField + "|||{|DF}{"},
    {"file code right after another", makeArea("T", "|DF{|DF{"), kTagField + "|{|DF}{|{|DF}{"},
    {"the checked example fills 71 exactly",
     makeArea("T", "|15bright ||double |DF{/etc/passwd} |df{:evil} $"),
     kTagField + "||15bright ||||double |{|DF}{/etc/passwd} ||df{:evil} $$"},
    {"pipe and dollar in the tag", makeArea("A|$", "x"), "A||$$" + std::string(12, ' ') + "x"},
    {"control bytes and DEL become blanks",
     makeArea("T", std::string("a\0b\x01\t\x1B\x1F\x7F"
                               "c",
                               9)),
     kTagField + "a b     c"},
    {"control byte in the tag", makeArea("A\x01", "x"), "A " + std::string(13, ' ') + "x"},
    {"high bytes raw",
     makeArea("\x8E"
              "X",
              "f\x81r \xFF\xBA"),
     "\x8E"
     "X" +
         std::string(13, ' ') + "f\x81r \xFF\xBA"},
    {"71 bytes kept whole", makeArea("T", std::string(56, 'a')), kTagField + std::string(56, 'a')},
    {"72 bytes cut to 71", makeArea("T", std::string(57, 'a')), kTagField + std::string(56, 'a')},
    {"97 bytes cut to 71", makeArea("T", std::string(97, 'a')), kTagField + std::string(56, 'a')},
    {"long tag cut too", makeArea(std::string(80, 'T'), "x"), std::string(71, 'T')},
    {"pipe ending at 71 kept", makeArea("T", std::string(54, 'a') + "|"),
     kTagField + std::string(54, 'a') + "||"},
    {"pipe crossing 71 dropped whole", makeArea("T", std::string(55, 'a') + "|"),
     kTagField + std::string(55, 'a')},
    {"dollar crossing 71 dropped whole", makeArea("T", std::string(55, 'a') + "$"),
     kTagField + std::string(55, 'a')},
    {"nothing after the piece that did not fit", makeArea("T", std::string(55, 'a') + "|x"),
     kTagField + std::string(55, 'a')},
    {"file code ending at 71 kept", makeArea("T", std::string(49, 'a') + "|DF{x"),
     kTagField + std::string(49, 'a') + "|{|DF}{"},
    {"file code crossing 71 dropped whole", makeArea("T", std::string(50, 'a') + "|DF{"),
     kTagField + std::string(50, 'a')},
    {"file code crossing 71 at its last byte", makeArea("T", std::string(54, 'a') + "|DF{"),
     kTagField + std::string(54, 'a')},
    // A UTF-8 tick file: the cut goes back to the first byte of a character
    // it would split. U+00E9, U+20AC and U+1F600 take 2, 3 and 4 bytes.
    {"2-byte character ending at 71 kept", makeArea("T", std::string(54, 'a') + "\xC3\xA9"),
     kTagField + std::string(54, 'a') + "\xC3\xA9"},
    {"2-byte character across 71 dropped whole", makeArea("T", std::string(55, 'a') + "\xC3\xA9"),
     kTagField + std::string(55, 'a')},
    {"3-byte character across 71 after its first byte",
     makeArea("T", std::string(55, 'a') + "\xE2\x82\xAC"), kTagField + std::string(55, 'a')},
    {"3-byte character across 71 after its second byte",
     makeArea("T", std::string(54, 'a') + "\xE2\x82\xAC"), kTagField + std::string(54, 'a')},
    {"4-byte character across 71 after its third byte",
     makeArea("T", std::string(53, 'a') + "\xF0\x9F\x98\x80"), kTagField + std::string(53, 'a')},
    {"4-byte character ending at 71 kept", makeArea("T", std::string(52, 'a') + "\xF0\x9F\x98\x80"),
     kTagField + std::string(52, 'a') + "\xF0\x9F\x98\x80"},
    // Bytes that form no UTF-8 character are code page 437 text, cut anywhere.
    {"lead byte without its continuation is one character",
     makeArea("T", std::string(55, 'a') + "\xC3(x"), kTagField + std::string(55, 'a') + "\xC3"},
    {"sequence cut short is single characters", makeArea("T", std::string(54, 'a') + "\xE2\x82x"),
     kTagField + std::string(54, 'a') + "\xE2\x82"},
    {"overlong form is single characters", makeArea("T", std::string(55, 'a') + "\xC0\xAF"),
     kTagField + std::string(55, 'a') + "\xC0"},
    {"surrogate is single characters", makeArea("T", std::string(54, 'a') + "\xED\xA0\x80"),
     kTagField + std::string(54, 'a') + "\xED\xA0"},
    {"past U+10FFFF is single characters", makeArea("T", std::string(53, 'a') + "\xF4\x90\x80\x80"),
     kTagField + std::string(53, 'a') + "\xF4\x90\x80"},
};

// The cut's rules at a width of 71 (ngdescwidth 71), the widest text the
// cases above were drawn for.
TEST(AreasFileWriter, Description) {
  NgSettings settings;
  // The width has to be set here, since the default of 48 would cut the long cases much earlier.
  settings.descriptionWidth = 71;
  for (const DescriptionCase& c : kDescriptionCases) {
    std::string description = ngDescription(c.area, settings);
    EXPECT_EQ(description, c.expected) << c.name;
    // The size is checked apart from the text, so that an expected text typed too long cannot let
    // a wide result through.
    EXPECT_LE(description.size(), 71u) << c.name;
  }
}

// The width and naming decide the text: by number the tag column and the
// text share the width, by tag the text has it all.
TEST(AreasFileWriter, DescriptionWidthAndNaming) {
  struct Case {
    const char* name;
    NgNaming naming;
    size_t width;
    AreaDefinition area;
    std::string expected;
  };
  const std::string text = "FidoNews, the weekly newsletter of FidoNet, every issue since 1984";
  // By number, a width of 48 leaves 33 bytes after the tag column; by tag, the text has all 48. At
  // the narrowest width of 20 only "FidoN" follows the column. In the last case 19 letters leave
  // one byte, too few for "||", so the "x" after the pipe is lost as well.
  const Case cases[] = {
      {"by number, 48 by default", NgNaming::kNumber, kDefaultNgDescriptionWidth,
       makeArea("FIDONEWS", text), "FIDONEWS       FidoNews, the weekly newsletter o"},
      {"by tag, the text alone in 48", NgNaming::kTag, kDefaultNgDescriptionWidth,
       makeArea("FIDONEWS", text), "FidoNews, the weekly newsletter of FidoNet, ever"},
      {"by tag, short text whole", NgNaming::kTag, 48, makeArea("OS2UTIL", "Tools | more"),
       "Tools || more"},
      {"by tag, empty text", NgNaming::kTag, 48, makeArea("OS2UTIL", ""), ""},
      {"narrowest width", NgNaming::kNumber, 20, makeArea("FIDONEWS", text),
       "FIDONEWS       FidoN"},
      {"widest width keeps it all", NgNaming::kNumber, 200, makeArea("FIDONEWS", text),
       "FIDONEWS       " + text},
      {"escape crossing the width dropped whole", NgNaming::kTag, 20,
       makeArea("T", std::string(19, 'a') + "|x"), std::string(19, 'a')},
  };
  for (const Case& c : cases) {
    NgSettings settings;
    settings.naming = c.naming;
    settings.descriptionWidth = c.width;
    EXPECT_EQ(ngDescription(c.area, settings), c.expected) << c.name;
  }
  // The division's own description has no tag column, so a width of 20 keeps exactly "FidoNews,
  // the weekly".
  std::string table = ngDivisionTable("tick", text, 20);
  EXPECT_NE(table.find("\ndescription = \"FidoNews, the weekly\"\n"), std::string::npos) << table;
}

// Each case carries its own rules, because their order can decide the result.
struct PathCase {
  const char* name;
  std::vector<NgPathRule> rules;
  std::string path;
  std::string expected;
};

// A pattern ending in "*" matches a prefix, and the rest of the path is added to the replacement.
// A pattern without it must match the whole path. For "c:\in" the third rule gives "c:\bbs\" and
// "in", which becomes "c:/bbs/in/" once the slashes are turned and the last one is added.
const std::vector<NgPathRule> kRules = {
    {"d:\\files\\*", "data/files/"},
    {"E:\\NT\\TOOLS", "data/nt tools/ \t "},
    {"c:\\*", "c:\\bbs\\"},
};

// A path that is not empty ends in exactly one "/", while an empty one stays empty, since a lone
// "/" would name the root directory. The backslash before the star belongs to the prefix, so
// "d:\files" is not matched by "d:\files\*". The literal with "\x81" is split because the "be" of
// "ber" would be read as more hex digits.
const PathCase kPathCases[] = {
    {"prefix rule", kRules, "d:\\files\\os2util", "data/files/os2util/"},
    {"prefix rule, rest with backslashes", kRules, "d:\\files\\a\\b", "data/files/a/b/"},
    {"prefix rule, matched case folded, rest as read", kRules, "D:\\FILES\\Games",
     "data/files/Games/"},
    {"prefix rule, nothing after the prefix", kRules, "d:\\files\\", "data/files/"},
    {"prefix rule does not match a shorter path", kRules, "d:\\files", "d:/files/"},
    {"exact rule, case folded, replacement trimmed", kRules, "e:\\nt\\tools", "data/nt tools/"},
    {"exact rule does not match a longer path", kRules, "e:\\nt\\tools\\x", "e:/nt/tools/x/"},
    {"backslashes of the replacement turned too", kRules, "c:\\in", "c:/bbs/in/"},
    {"no rule: path as read, slashes turned", kRules, "f:\\Misc\\New", "f:/Misc/New/"},
    {"trailing slash already there", kRules, "/srv/files/", "/srv/files/"},
    {"trailing backslash becomes the one slash", kRules, "f:\\misc\\", "f:/misc/"},
    {"high bytes kept", kRules,
     "d:\\files\\\x81"
     "ber",
     "data/files/\x81"
     "ber/"},
    {"empty path without a rule stays empty", {{"x*", "data/"}}, "", ""},
    {"empty path mapped by a catch-all rule", {{"*", "data/"}}, "", "data/"},
    {"no rules", {}, "a\\b", "a/b/"},
    {"first matching rule wins",
     {{"x", "no/"}, {"d:\\*", "first/"}, {"d:\\files\\*", "second/"}},
     "d:\\files\\x",
     "first/files/x/"},
    {"lone star takes the whole path", {{"*", "root/"}}, "d:\\x", "root/d:/x/"},
    {"empty pattern matches nothing", {{"", "x/"}}, "a", "a/"},
    {"blank replacement of a whole path leaves it empty", {{"junk", " \t"}}, "junk", ""},
    {"replacement without slash gets one", {{"d:\\*", "data"}}, "d:\\", "data/"},
};

TEST(AreasFileWriter, MapPath) {
  for (const PathCase& c : kPathCases) {
    // The string starts out filled to show that its old content is replaced, not added to.
    std::string mapped = "room reused";
    assignNgPath(c.path, c.rules, &mapped);
    EXPECT_EQ(mapped, c.expected) << c.name;
  }
}

struct StringCase {
  const char* name;
  std::string value;
  std::string expected;  // what follows the text already there
};

// Backslash and quote get a backslash in front, control bytes and DEL become blanks, and bytes
// from 0x80 up pass unchanged. The control case gives its length of 8, as the literal starts with
// a NUL and would otherwise be an empty string.
const StringCase kStringCases[] = {
    {"empty", "", "\"\""},
    {"plain", "Normal / 1", "\"Normal / 1\""},
    {"backslash", "c:\\x\\", "\"c:\\\\x\\\\\""},
    {"quote", "say \"hi\"", "\"say \\\"hi\\\"\""},
    {"control bytes and DEL as blanks", std::string("\0\x01\t\n\r\x1B\x1F\x7F", 8), "\"        \""},
    {"high bytes raw", "\x80\xE1\xFF", "\"\x80\xE1\xFF\""},
    {"single quote and brackets as they are", "'[x]' #", "\"'[x]' #\""},
};

TEST(AreasFileWriter, TomlString) {
  for (const StringCase& c : kStringCases) {
    // The text already in the string must survive, because the value is appended after its key.
    std::string out = "key = ";
    appendTomlString(c.value, &out);
    EXPECT_EQ(out, "key = " + c.expected) << c.name;
  }
}

TEST(AreasFileWriter, WorkedExample) {
  // The reader has dropped the path's last backslash.
  AreaDefinition area =
      makeArea("OS2UTIL", "OS/2 utilities | tools for 5$", "d:\\files\\os2util", "Disgrace", 100);
  NgSettings settings;
  settings.pathRules = {{"d:\\files\\*", "data/files/"}};

  size_t writes = 0;
  // The default settings supply the upload path and the division "tick". The description is 46
  // bytes with its pipe and dollar doubled, so the width of 48 cuts nothing. The file list is the
  // mapped download path with "files.bbs" added.
  EXPECT_EQ(tomlOf(area, settings, &writes),
            "\n"
            "[[area]]\n"
            "name = \"100\"\n"
            "description = \"OS2UTIL        OS/2 utilities || tools for 5$$\"\n"
            "acs = \"Disgrace\"\n"
            "menu = \"\"\n"
            "division = \"tick\"\n"
            "download = \"data/files/os2util/\"\n"
            "upload = \"data/files/uncheck/\"\n"
            "filelist = \"data/files/os2util/files.bbs\"\n"
            "barricade = \"\"\n"
            "types = []\n");
  // A stream gets the table's lines whole, one by one, as every list's.
  EXPECT_EQ(writes, 12u);
}

// A case checks a single line, so it does not depend on the rest of the table.
struct FieldCase {
  const char* name;
  AreaDefinition area;
  NgSettings settings;
  std::string expectedLine;  // the one line of the table that starts with its key
};

// Lets a table entry set the upload path in one expression and leave the other settings at their
// defaults.
NgSettings uploadOf(std::string upload) {
  NgSettings settings;
  settings.upload = std::move(upload);
  return settings;
}

// The level is trimmed at both ends but keeps its inner blanks. The upload path is trimmed, has
// its slashes turned and gets its last "/", though a blank one stays empty. Without a download
// path the file list is empty too, and not a bare "files.bbs".
const FieldCase kFieldCases[] = {
    {"negative number", makeArea("T", "d", "p", "L", -7), {}, "name = \"-7\""},
    {"number past 32 bits",
     makeArea("T", "d", "p", "L", int64_t{2147483648}),
     {},
     "name = \"2147483648\""},
    {"access level trimmed at both ends",
     makeArea("T", "d", "p", " \t Normal \t"),
     {},
     "acs = \"Normal\""},
    {"inner blanks of the access level kept",
     makeArea("T", "d", "p", "Normal / 1 "),
     {},
     "acs = \"Normal / 1\""},
    {"empty access level", makeArea("T", "d", "p", ""), {}, "acs = \"\""},
    {"upload by default", makeArea("T", "d", "p"), {}, "upload = \"data/files/uncheck/\""},
    {"upload trimmed and turned", makeArea("T", "d", "p"), uploadOf("d:\\max\\up \t"),
     "upload = \"d:/max/up/\""},
    {"upload with its slash", makeArea("T", "d", "p"), uploadOf("in/"), "upload = \"in/\""},
    {"blank upload stays empty", makeArea("T", "d", "p"), uploadOf(" "), "upload = \"\""},
    {"empty download, empty file list", makeArea("T", "d", ""), {}, "filelist = \"\""},
    {"file list in the download directory",
     makeArea("T", "d", "a\\b"),
     {},
     "filelist = \"a/b/files.bbs\""},
    {"quote and control byte in a path",
     makeArea("T", "d", "a\"b\x01"),
     {},
     "download = \"a\\\"b /\""},
    // The 48 count the text the revival reads back, before the file's escapes.
    {"description cut before TOML escaping",
     makeArea("T", std::string(60, '"')),
     {},
     "description = \"" + kTagField +
         [] {
           // The width of 48 less the tag column of 15 leaves 33 quotes of the 60. Each takes two
           // bytes in the file, so the quoted value is longer than 48 there; cutting after the
           // escaping would keep too few, and could split a pair.
           std::string quotes;
           for (int i = 0; i < 33; ++i) quotes += "\\\"";
           return quotes;
         }() +
         "\""},
    {"backslashes of the description escaped",
     makeArea("T", "c:\\x"),
     {},
     "description = \"" + kTagField + "c:\\\\x\""},
};

TEST(AreasFileWriter, Fields) {
  for (const FieldCase& c : kFieldCases) {
    std::string toml = tomlOf(c.area, c.settings);
    // The key is taken up to the blank after the equals sign: for "name = ..." the first blank is
    // at 4, and 4 + 3 gives the seven characters of "name = ".
    std::string key = c.expectedLine.substr(0, c.expectedLine.find(' ') + 3);
    // The line end in front ties the search to the start of a line, so the same words inside a
    // value are not found. It works for every key because the table opens with an empty line and a
    // heading.
    size_t at = toml.find("\n" + key);
    ASSERT_NE(at, std::string::npos) << c.name;
    // The search starts one past the match, which is itself a line end and would be found again.
    size_t end = toml.find('\n', at + 1);
    EXPECT_EQ(toml.substr(at + 1, end - at - 1), c.expectedLine) << c.name;
  }
}

// Reads the fixture as the conversion loop does, with access levels as Priv
// lines would give them, and compares with an areas.toml written by hand.
TEST(AreasFileWriter, GoldenFile) {
  std::optional<std::string> input = readFileBytes(testDataPath("ng/ttick.cfg"));
  std::optional<std::string> expected = readFileBytes(testDataPath("ng/expected/areas.toml"));
  ASSERT_TRUE(input.has_value());
  ASSERT_TRUE(expected.has_value());

  // The entries stand in the order of the fixture's areas, as the loop pairs them by position and
  // checks each tag. Two levels carry outer blanks, to be trimmed on the way out.
  const std::pair<const char*, const char*> kLevels[] = {
      {"OS2UTIL", "Disgrace"}, {"NODEDIFF", "Normal  "}, {"WINDOWS_NT_TOOLS", " Privil"},
      {"LOCAL", "Sysop"},      {"NOPATH", "Disgrace"},
  };
  NgSettings settings;
  settings.pathRules = {{"d:\\files\\*", "data/files/"},
                        {"E:\\NT\\TOOLS", "data/files/nttools/  \t"}};
  settings.upload = "data\\files\\incoming  ";

  StringByteSource source(*input);
  TtickReader reader(&source);
  // The reader is primed before the first area is asked for, and a failure ends the test here.
  ASSERT_TRUE(reader.prime());
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  AreasFileWriter writer(&out, &settings);
  // One area object serves all passes, so its level is set anew each time and its number counts up
  // from 100.
  AreaDefinition area;
  area.number = 100;
  size_t count = 0;
  // Each pass keeps a fixed order: the tag is read first, then the rest of the area, then the
  // level is filled in, and only then is the area written.
  for (; reader.nextAreaTag(&area); ++count, ++area.number) {
    // This has to come before the table is indexed, since a fixture with more areas than levels
    // would read past the end of it.
    ASSERT_LT(count, sizeof kLevels / sizeof kLevels[0]);
    ASSERT_EQ(area.tag, kLevels[count].first);
    reader.readRestOfArea(&area);
    area.accessLevel = kLevels[count].second;
    writer.writeArea(area);
  }
  // The checks in the loop would also pass if reading stopped early, so the count shows that all
  // five areas were seen.
  EXPECT_EQ(count, 5u);
  // A run into a new file puts the division's table in front of the areas.
  EXPECT_EQ(ngDivisionTable("tick", "Files from the tick feeds", kDefaultNgDescriptionWidth) +
                sink.bytes(),
            *expected);
  EXPECT_TRUE(out.failure().ok());
}

TEST(AreasFileWriter, NoAreaWritesNothing) {
  CaptureSink sink;
  OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
  NgSettings settings;
  AreasFileWriter writer(&out, &settings);
  // Creating a writer must leave the output untouched. Checking the writes as well as the bytes
  // rules out an empty write too.
  EXPECT_TRUE(sink.bytes().empty());
  EXPECT_TRUE(sink.writes().empty());
}

}  // namespace
}  // namespace plovix

namespace plovix {
namespace {

// A key has one to eight characters, starts with a letter and goes on with letters, digits, "_" or
// "-". Letters are ASCII only, so "tick\xE4" is refused.
TEST(AreasFileWriter, DivisionKeyRule) {
  const std::pair<const char*, bool> cases[] = {
      {"tick", true},   {"T", true},          {"hub_2-a", true},   {"abcdefgh", true},
      {"", false},      {"abcdefghi", false}, {"2tick", false},    {"_tick", false},
      {"ti.ck", false}, {"ti ck", false},     {"tick\xE4", false},
  };
  for (const auto& [key, good] : cases) {
    EXPECT_EQ(checkNgDivisionKey(key).ok(), good) << key;
  }
  // The key is the settings file's; quoted, it reaches no terminal as codes.
  EXPECT_EQ(checkNgDivisionKey("a\x1B[31m\x01"
                               "b")
                .reason(),
            "key \"a?[31m?b\" holds a character other than a letter, digit, \"_\" or \"-\"");
  // A long key is shortened in the message to 57 characters and "...", 60 in all, so the message
  // stays short however long the key is.
  EXPECT_EQ(checkNgDivisionKey(std::string(300, 'k')).reason(),
            "key \"" + std::string(57, 'k') + "...\" is longer than 8 characters");
}

TEST(AreasFileWriter, LeavesOutWhatTheRevivalWouldRefuse) {
  struct Case {
    const char* name;
    AreaDefinition area;
    std::string upload;
    std::string refusal;  // empty: written
  };
  const std::string path99 = std::string(98, 'p');  // 99 bytes with its "/"
  // The path limits count the added parts: 89 letters, "/" and "files.bbs" make 99 bytes and fit,
  // while 90 letters make 100 and do not. A level of 572 bytes and the other 388 fill the record's
  // 960 exactly. The order of the checks shows as well: a download path of 100 bytes is named
  // before its longer file list, and a level of 4087 bytes is refused for its line, although it
  // passes the record's limit too.
  const Case cases[] = {
      {"paths just short enough", makeArea("T", "x", std::string(89, 'p')), "up/", ""},
      {"download of 100 bytes", makeArea("T", "x", path99 + "p"), "up/",
       "download path has 100 bytes or more"},
      {"file list of 100 bytes", makeArea("T", "x", std::string(90, 'p')), "up/",
       "filelist path has 100 bytes or more"},
      {"upload of 99 bytes", makeArea("T", "x", "p"), path99, ""},
      {"upload of 100 bytes", makeArea("T", "x", "p"), path99 + "p",
       "upload path has 100 bytes or more"},
      // The record holds the level, name "1" in division "tick", three paths of
      // 120 bytes, the 16-byte description and the zero bytes: 388 bytes and
      // the level.
      {"strings that fill the area record", makeArea("T", "x", "p", std::string(572, 'S')), "up/",
       ""},
      {"strings one byte past the area record", makeArea("T", "x", "p", std::string(573, 'S')),
       "up/", "its strings pass the 960 bytes of the revival's area record"},
      {"strings past the area record", makeArea("T", "x", "p", std::string(600, 'S')), "up/",
       "its strings pass the 960 bytes of the revival's area record"},
      // The level's line is `acs = "LEVEL"` and its line end: 9 bytes and the level.
      {"a line of 4095 bytes is no line too long", makeArea("T", "x", "p", std::string(4086, 'S')),
       "up/", "its strings pass the 960 bytes of the revival's area record"},
      {"a line of exactly 4096 bytes", makeArea("T", "x", "p", std::string(4087, 'S')), "up/",
       "a line of 4096 bytes or more"},
      {"a line of 4096 bytes", makeArea("T", "x", "p", std::string(4090, '"')), "up/",
       "a line of 4096 bytes or more"},
  };
  for (const Case& c : cases) {
    NgSettings settings;
    settings.upload = c.upload;
    CaptureSink sink;
    OutputLine out(&sink, Rendering::kRaw, LineEnd::kLf);
    AreasFileWriter writer(&out, &settings);
    writer.writeArea(c.area);
    // An empty refusal marks an area that must be written, so nothing may be noted as left out.
    if (c.refusal.empty()) {
      EXPECT_TRUE(writer.leftOut().told.empty()) << c.name;
      EXPECT_NE(sink.bytes(), "") << c.name;
      continue;
    }
    // The size is asserted before the first entry is used, since indexing an empty list would be
    // undefined.
    ASSERT_EQ(writer.leftOut().told.size(), 1u) << c.name;
    EXPECT_EQ(writer.leftOut().told[0].tag, "T") << c.name;
    EXPECT_EQ(writer.leftOut().told[0].reason, c.refusal) << c.name;
    // A refused area leaves no bytes at all, not even the heading or the lines before the one at
    // fault, so the file never holds half a table.
    EXPECT_EQ(sink.bytes(), "") << c.name;
  }
}

}  // namespace
}  // namespace plovix
