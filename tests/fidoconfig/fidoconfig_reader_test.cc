/*
 * Checks the fidoconfig reader on configurations held in memory, comparing the lines it complains
 * about, the areas it hands out and the passthrough areas it counts. Six tables of cases go
 * through replay(), which builds a reader over a fake file system and drives it through two
 * passes: check() gathers the problems, then start() reads again and nextAreaTag() and
 * readRestOfArea() deliver the areas one by one. The tests after the tables set up their own
 * files, to cover what a table row cannot express: file identities, files that cannot be opened or
 * read, and files that change between the passes.
 */
#include "fidoconfig/fidoconfig_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/fake_file_system.h"

namespace plovix {
namespace {

// 0 hands each file out in one read; 1 and 3 put read boundaries everywhere.
constexpr size_t kChunkSizes[] = {0, 1, 3};

// Stands in for the process environment, so that no case depends on the machine the tests run on.
// The return value tells whether the variable exists and is separate from its text: EMPTY gives
// true with an empty string, which is what lets "ifdef EMPTY" take its branch while "ifdef
// NOWHERE" does not.
bool testEnvironment(const std::string& name, std::string* value) {
  static const std::map<std::string, std::string> kEnvironment = {
      {"HOME", "/home/sysop"}, {"EMPTY", ""}, {"FIDO", "/var/fido"}};
  auto found = kEnvironment.find(name);
  // A name that is not in the table leaves *value as it was, so a caller may use it only after
  // true.
  if (found == kEnvironment.end()) return false;
  *value = found->second;
  return true;
}

// The configuration is "/etc/fido/config"; the other files can be included.
struct ReaderCase {
  // Shown in the failure trace together with the read size, since every row of a table runs
  // through the same assertions.
  const char* name;
  // Full path to content. A path named by an include but absent here is a file that does not
  // exist, as /etc/fido/missing is in the case of the missing include.
  std::map<std::string, std::string> files;
  // "tag|path|description" per stored area, in order.
  std::vector<std::string> areas;
  // The number of passthrough areas the reader has to count. They never show up in areas, so a row
  // with such areas needs both fields to account for its FileArea lines.
  size_t passthrough;
  // "R FILE:LINE: message" (htick refuses) or "F FILE:LINE: message".
  std::vector<std::string> problems;
};

// The folder matters as well as the name: the expected values have [configdir] stand for
// "/etc/fido/", with the slash at its end, so moving this file changes expectations in several
// tables.
const char kMain[] = "/etc/fido/config";

// Every configuration names the node's address first, as the library wants
// one before any area.
std::map<std::string, std::string> config(std::string text) {
  return {{kMain, "Address 2:5020/1\n" + std::move(text)}};
}

const ReaderCase kLineCases[] = {
    {"one area",
     config("FileArea NODEDIFF /ftp/nodediff -d \"Nodediffs\" -p 60\n"),
     {"NODEDIFF|/ftp/nodediff|Nodediffs"},
     0,
     {}},
    {"keyword in any case, blanks and tabs before it",
     config("filearea A /a\n  \tFILEAREA B /b/\nFileAreas C /c\n"),
     {"A|/a|", "B|/b|"},
     0,
     {"R /etc/fido/config:4: FileAreas is no keyword the library knows: it refuses the "
      "configuration"}},
    {"CR dropped anywhere, last line without LF",
     config("FileArea A /a -d \"x\r\"\r\nFile\rArea B /b"),
     {"A|/a|x", "B|/b|"},
     0,
     {}},
    {"continuation keeps the blank, drops the backslash",
     config("FileArea A /a \\\n   -d \"joined   line\"\nFileArea B /b -d x\\\n"),
     {"A|/a|joined line", "B|/b|x\\"},
     0,
     {}},
    {"comment line ending in a continuation swallows the next",
     config("# note \\\nFileArea HIDDEN /h\nFileArea A /a\n"),
     {"A|/a|"},
     0,
     {}},
    {"comments: whole line, after a blank; x# and quotes are text",
     config("# FileArea X /x\nFileArea A /a -d \"x#y\" # cut\nFileArea B /b -d C#\n"
            "FileArea C /c -d \"a # b\" -hide\nFileArea D /d\t# tab before\n"),
     {"A|/a|x#y", "B|/b|C#", "C|/c|", "D|/d|"},
     0,
     {}},
    {"commentChar changes from the next line, in includes too; [#] follows it",
     {{kMain,
       "Address 2:5020/1\ncommentChar ;\nFileArea A /a -d \"has # hash\" ; cut\ninclude "
       "/etc/fido/more\n"},
      {"/etc/fido/more", "FileArea B /b -d [;]x ; cut\ncommentChar x\nFileArea C /c ; y\n"}},
     {"A|/a|has # hash", "B|/b|;x", "C|/c|"},
     0,
     {}},
    {"unclosed quote loses its last character; last -d wins; -D too",
     config("FileArea A /a -d \"abc def\nFileArea B /b -d one -D \"two  words\"\n"
            "FileArea C /c -d \"\"\nFileArea D /d -d \" x\"\n"),
     {"A|/a|abc de", "B|/b|two words", "C|/c|", "D|/d| x"},
     0,
     {}},
    {"name quotes removed; path gets its slash; only the last one goes",
     config("FileArea \"Q\" /q\nFileArea R /r// -d two\nFileArea S rel/ative\n"),
     {"Q|/q|", "R|/r/|two", "S|rel/ative|"},
     0,
     {}},
    {"description cut to 97 bytes",
     config("FileArea A /a -d \"" + std::string(120, 'd') + "\"\n"),
     {"A|/a|" + std::string(97, 'd')},
     0,
     {}},
    {"options and links passed over",
     config("Link a\nAka 2:5080/80\nLink b\nAka 2:5020/1.5 hub\n"
            "FileArea A /a 2:5080/80 -r -mn -lw 100 -g official -p 0x10 -dupecheck move "
            "-h -nohide -$ -0 -diz -crc 2:5020/1.5 -def -d \"x\"\n"),
     {"A|/a|x"},
     0,
     {}},
};

// These rows cover directives and variables. The pattern operators work backwards: [module] is
// htick, so [module]=~ht* matches and is therefore false, [OS]!~UN?X is true for UNIX and stores
// B, and [OS]=~W* is true because UNIX does not match, which stores D. A variable that is set
// nowhere is reported once for a line even when the line uses it twice, as /b[V] -d "[V]" does.
// Such findings carry F: they leave the configuration accepted and the areas are still delivered.
const ReaderCase kDirectiveCases[] = {
    {"set and variables, set names in any case, then the environment",
     config("set  Base  =  /srv/files\nFileArea A [base]/a -d [OS]-[module]\n"
            "FileArea B [HOME]/b -d [configdir]\nFileArea C /c -d \"[[]x] [\"]\"\n"),
     {"A|/srv/files/a|UNIX-htick", "B|/home/sysop/b|/etc/fido/", "C|/c|[x] \""},
     0,
     {}},
    {"quoted set value ends at an unescaped quote; empty value removes",
     config("set V=\"a b\\\"c\" rest\nFileArea A /a -d \"[V]\"\nset V=\n"
            "FileArea B /b[V] -d \"[V]\"\n"),
     {"A|/a|a b\\\"c", "B|/b|"},
     0,
     {"F /etc/fido/config:5: [V] is set nowhere and stands for nothing"}},
    {"[ without ] stays; [`] is a backtick, not a command",
     config("FileArea G /g/[ -d \"open [ bracket\"\nFileArea T /t -d [`]x[`]\n"),
     {"G|/g/[|open [ bracket", "T|/t|`x`"},
     0,
     {}},
    {"if, else, elseif, endif, nested, any case, else and endif as prefixes",
     config("if [module]==HTICK\nFileArea A /a\nelse\nFileArea B /b\nendif\n"
            "IF 1==2\nFileArea C /c\nELSEWHERE\nFileArea D /d\nENDIFX\n"
            "if a==a\nif b==c\nFileArea E /e\nelif c==c\nFileArea F /f\nelse\nFileArea G /g\n"
            "endif\nendif\nif not [OS]!=unix\nFileArea H /h\nendif\n"),
     {"A|/a|", "D|/d|", "F|/f|", "H|/h|"},
     0,
     {}},
    {"=~ and !~ come out inverted",
     config("if [module]=~ht*\nFileArea A /a\nelseif [OS]!~UN?X\nFileArea B /b\nelse\n"
            "FileArea C /c\nendif\nif [OS]=~W*\nFileArea D /d\nendif\n"),
     {"B|/b|", "D|/d|"},
     0,
     {}},
    {"ifdef: a set variable or any environment variable; ifndef",
     config("set S=1\nifdef S\nFileArea A /a\nendif\nifdef EMPTY\nFileArea B /b\nendif\n"
            "ifdef NOWHERE\nFileArea C /c\nendif\nifndef NOWHERE\nFileArea D /d\nendif\n"),
     {"A|/a|", "B|/b|", "D|/d|"},
     0,
     {}},
    {"set, include and commentChar only in taken branches",
     config("if 1==2\nset X=/no\ninclude /missing\ncommentChar ;\nendif\n"
            "FileArea A /a[X] -d ;\n"),
     {"A|/a|;"},
     0,
     {"F /etc/fido/config:7: [X] is set nowhere and stands for nothing"}},
    {"include in place, nested, with [configdir]",
     {{kMain, "Address 2:5020/1\nFileArea A /a\ninclude [configdir]areas\nFileArea D /d\n"},
      {"/etc/fido/areas", "FileArea B /b\ninclude [configdir]more\n"},
      {"/etc/fido/more", "FileArea C /c"}},
     {"A|/a|", "B|/b|", "C|/c|", "D|/d|"},
     0,
     {}},
    {"an if open at the end is taken as it stands",
     config("if 1==1\nFileArea A /a\n"),
     {"A|/a|"},
     0,
     {"F /etc/fido/config:2: if without endif"}},
    {"relative include read from the working folder",
     {{kMain, "Address 2:5020/1\ninclude areas\n"}, {"areas", "FileArea A /a\n"}},
     {"A|/a|"},
     0,
     {"F /etc/fido/config:2: include areas is read from the working folder of whoever runs the "
      "program; write [configdir]areas for the folder of this configuration"}},
};

// These rows cover what a FileArea takes over from defaults lines before it. In the second row A,
// B and C are passthrough through -pass, a bare FileAreaDefaults clears that for D, the next one
// makes E passthrough although it has its own path, and OFF clears it again for F, which gives 4
// counted and 2 stored. C has no path at all and is still accepted, whereas an area without a path
// and without passthrough defaults is refused.
const ReaderCase kDefaultsCases[] = {
    {"passthrough areas left out and counted",
     config("FileArea P passthrough -d x\nFileArea Q PassThrough\nFileArea R /r -pass\n"
            "FileArea S /s\n"),
     {"S|/s|"},
     3,
     {}},
    {"FileAreaDefaults apply to the lines after them until replaced or off",
     config(
         "FileAreaDefaults -pass -g local\nFileArea A passthrough\nFileArea B /b\nFileArea C -h\n"
         "FileAreaDefaults\nFileArea D /d\nFileAreaDefaults passthrough -d \"x\"\n"
         "FileArea E /e -d own\nFileAreaDefaults OFF\nFileArea F /f\n"),
     {"D|/d|", "F|/f|"},
     4,
     {}},
    {"EchoAreaDefaults -d serves areas without their own",
     config("EchoAreaDefaults -b squish -d \"echo desc\" -p 5\nFileArea A /a\n"
            "FileArea B /b -d own\nEchoAreaDefaults\nFileArea C /c\n"),
     {"A|/a|echo desc", "B|/b|own", "C|/c|"},
     0,
     {}},
    {"FileAreaDefaults -r carries: a second -r is refused",
     config("FileAreaDefaults -r\nFileArea A /a -r\n"),
     {},
     0,
     {"R /etc/fido/config:3: malformed FileArea: options -r and -w cannot be mixed or repeated"}},
};

// These rows cover lines that make htick refuse the configuration. A refusal does not stop the
// reader: it goes on to the next line, so one check lists all the refused lines and sound areas
// after them are still delivered, such as B after the line of more than 64 KiB. A duplicate name
// is reported and yet both areas are handed out. The problems are listed in reading order, with
// those of an include at the place where it stands: in the cycle case /etc/fido/a:1 comes before
// /etc/fido/config:3.
const ReaderCase kRefusedCases[] = {
    {"unknown option",
     config("FileArea A /a -bogus\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: unknown area option -bogus"}},
    {"echo area option",
     config("FileArea A /a -tinysb\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: option -tinysb is allowed for echo areas only"}},
    {"stray word",
     config("FileArea A /a word\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: stray word word"}},
    {"path without slash",
     config("FileArea A C:\\files\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: FileArea path C:\\files has no /"}},
    {"no path",
     config("FileArea A\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: FileArea has no path"}},
    {"-d at the end of the line",
     config("FileArea A /a -d\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: option -d has no description after it"}},
    {"wrong numbers",
     config("FileArea A /a -p x\nFileArea B /b -lr -1\n"),
     {},
     0,
     {"R /etc/fido/config:2: malformed FileArea: option -p has a wrong value x",
      "R /etc/fido/config:3: malformed FileArea: option -lr has a wrong value -1"}},
    {"duplicate name in any case, across files",
     {{kMain, "Address 2:5020/1\nFileArea ABC /a\ninclude /etc/fido/more\n"},
      {"/etc/fido/more", "FileArea abc /b\n"}},
     {"ABC|/a|", "abc|/b|"},
     0,
     {"R /etc/fido/more:1: FileArea abc is given again; the library refuses a name it has (in "
      "any case) on /etc/fido/config:2"}},
    {"else, elseif and endif without if",
     config("else\nelseif a==a\nendif\n"),
     {},
     0,
     {"R /etc/fido/config:2: else without if", "R /etc/fido/config:3: elseif without if",
      "R /etc/fido/config:4: endif without if"}},
    {"missing include",
     config("include /etc/fido/missing\n"),
     {},
     0,
     {"R /etc/fido/config:2: cannot read include /etc/fido/missing: No such file or directory"}},
    {"include read twice, and an include cycle",
     {{kMain, "Address 2:5020/1\ninclude /etc/fido/a\ninclude /etc/fido/a\n"},
      {"/etc/fido/a", "include /etc/fido/config\n"}},
     {},
     0,
     {"R /etc/fido/a:1: include /etc/fido/config is read already, as /etc/fido/config",
      "R /etc/fido/config:3: include /etc/fido/a is read already, as /etc/fido/a"}},
    {"commands are not run, in any taken line; untaken lines are not looked at",
     config("FileArea A /a -d `hostname`\nset X=`id -u`\nif 1==2\nFileArea B /b -d `x`\n"
            "endif\nFileArea C /c -d \"[`]x[`]\" # `comment`\n"),
     {"C|/c|`x`"},
     0,
     {"R /etc/fido/config:2: commands in the configuration are not run",
      "R /etc/fido/config:3: commands in the configuration are not run"}},
    {"bad if expression",
     config("if [module]\nendif\n"),
     {},
     0,
     {"R /etc/fido/config:2: if expression without ==, !=, =~ or !~"}},
    {"where the library crashes: a continuation at the end of a file, no statement at all",
     {{kMain, "Address 2:5020/1\ninclude /etc/fido/a\nFileArea A /a \\"},
      {"/etc/fido/a", "# only a comment \\"}},
     {"A|/a|"},
     0,
     {"R /etc/fido/a:1: the file ends in a continuation (a blank and a backslash): the library "
      "crashes on it",
      "R /etc/fido/config:3: the file ends in a continuation (a blank and a backslash): the "
      "library crashes on it"}},
    {"no statement",
     {{kMain, "# nothing\nif 1==2\nFileArea A /a\nendif\n"}},
     {},
     0,
     {"R /etc/fido/config:1: the configuration holds no statement: the library crashes on it"}},
    {"line longer than 64 KiB",
     config("FileArea A /a -d " + std::string(70000, 'x') +
            "\n"
            "FileArea B /b\n"),
     {"B|/b|"},
     0,
     {"R /etc/fido/config:2: line longer than 64 KiB"}},
};

// The statements around file areas that decide whether htick starts and
// which areas store files; each verdict was checked with the library.
const ReaderCase kGrammarCases[] = {
    {"a NUL ends the line's text",
     config(std::string("FileArea A /f/a") + '\0' + "junk -d \"x\"\n"),
     {"A|/f/a|"},
     0,
     {}},
    {"only blanks and tabs before a keyword; directive words alone are unknown",
     config("\vFileArea V /v\nset\nset\tv=x\ncommentChar #\n"),
     {},
     0,
     {"R /etc/fido/config:2: ?FileArea is no keyword the library knows: it refuses the "
      "configuration",
      "R /etc/fido/config:3: set is no keyword the library knows: it refuses the configuration",
      "R /etc/fido/config:4: set is no keyword the library knows: it refuses the configuration",
      "R /etc/fido/config:5: commentChar is no keyword the library knows: it refuses the "
      "configuration"}},
    {"links must be defined; a mask adding no link takes every dashed word",
     config("Link hub\nAka 2:5020/2\nFileArea A /a 3:*/* -pass -h\nFileArea B /b 2:5020/* -r "
            "-pass\nFileArea C /c 2:5020/77\nFileArea D /d 3:*/* -d x\n"),
     {"A|/a|"},
     1,
     {"R /etc/fido/config:6: malformed FileArea: no links like \"2:5020/77\": no Link has that "
      "Aka, and the library refuses an area naming it",
      "R /etc/fido/config:7: malformed FileArea: stray word x"}},
    {"a second Aka of a link keeps the point the first one gave",
     config("Link hub\nAka 2:5020/2.5\nAka 2:5020/3\nFileArea A /a 2:5020/3.5\n"
            "FileArea B /b 2:5020/3\n"),
     {"A|/a|"},
     0,
     {"R /etc/fido/config:6: malformed FileArea: no links like \"2:5020/3\": no Link has that "
      "Aka, and the library refuses an area naming it"}},
    {"defaults take no link options after a mask; -a only the node's addresses",
     config("Link hub\nAka 2:5020/2\nFileAreaDefaults 2:5020/* -def\nFileArea A /a -a 2:5020/9\n"
            "FileArea B /b -a 2:5020/1\n"),
     {"B|/b|"},
     0,
     {"R /etc/fido/config:4: malformed FileAreaDefaults: unknown area option -def",
      "R /etc/fido/config:5: malformed FileArea: option -a names 2:5020/9, which is no Address "
      "of this node"}},
    {"EchoAreaDefaults are read as an echo area's",
     config("EchoAreaDefaults -sendorig\nEchoAreaDefaults -tinysb -d e\nFileArea A /a\n"),
     {"A|/a|e"},
     0,
     {"R /etc/fido/config:2: malformed EchoAreaDefaults: option -sendorig is allowed for file "
      "areas only"}},
    {"a group's defaults replace FileAreaDefaults for the names it matches",
     config("FileAreaDefaults passthrough\nAreaGroup g G*,X?\nAreaGroupDefaults g -h\n"
            "AreaGroup k K*\nFileArea G1 /g\nFileArea XY /xy/\nFileArea H /h\n"
            "FileArea K1 /k -crc\n"),
     {"G1|/g|", "XY|/xy|"},
     1,
     {"R /etc/fido/config:9: malformed FileArea: option -crc is allowed for file areas only"}},
    {"an area before any Address",
     {{kMain, "FileArea A /a\nAddress 2:5020/1\n"}},
     {},
     0,
     {"R /etc/fido/config:1: FileArea before any Address: the library stops here, as an area "
      "needs the node's main address"}},
};

// Which group a FileArea falls in: the first group, in the order of the
// groups' first lines, one of whose patterns matches its name. Defaults that
// make a group's areas passthrough show which group won; each verdict was
// checked with the library.
const ReaderCase kGroupCases[] = {
    {"a group given again keeps its first place",
     config("AreaGroup g1 X*\nAreaGroup g2 AB\nAreaGroup G1 ab\nAreaGroupDefaults g1 passthrough\n"
            "FileArea AB /f/ab\nFileArea XY /f/xy\nFileArea AC /f/ac\n"),
     {"AC|/f/ac|"},
     2,
     {}},
    {"the first group wins over a later one with defaults",
     config("AreaGroup g1 X*\nAreaGroup g2 AB\nAreaGroup G1 ab\nAreaGroupDefaults g2 passthrough\n"
            "FileArea AB /f/ab\nFileArea XY /f/xy\n"),
     {"AB|/f/ab|", "XY|/f/xy|"},
     0,
     {}},
    {"names and plain patterns in any case of A to Z, code page 437 letters exactly",
     config("AreaGroup grp ab,Cd*,\x8E*\nAreaGroupDefaults GRP passthrough\nFileArea aB /f/ab\n"
            "FileArea cDE /f/cde\nFileArea ABC /f/abc\nFileArea \x8EY /f/y\n"
            "FileArea \x84Y /f/y2\n"),
     {"ABC|/f/abc|", "\x84Y|/f/y2|"},
     3,
     {}},
    {"a wildcard group before a plain one wins",
     config("AreaGroup g1 A?\nAreaGroup g2 AB\nAreaGroupDefaults g2 passthrough\n"
            "FileArea AB /f/ab\nFileArea ABC /f/abc\n"),
     {"AB|/f/ab|", "ABC|/f/abc|"},
     0,
     {}},
    {"a plain group before a wildcard one wins",
     config("AreaGroup g1 AB\nAreaGroupDefaults g1 passthrough\nAreaGroup g2 A?\n"
            "AreaGroupDefaults g2 -h\nFileArea AB /f/ab\nFileArea AC /f/ac\n"),
     {"AC|/f/ac|"},
     1,
     {}},
    {"a wildcard found by its first bytes in any case, an earlier group still first",
     config("AreaGroup g1 *Q\nAreaGroup g2 ab?d\nAreaGroupDefaults g2 passthrough\n"
            "FileArea ABCD /f/abcd\nFileArea ABCQ /f/abcq\nFileArea abxd /f/abxd\n"),
     {"ABCQ|/f/abcq|"},
     2,
     {}},
    {"escaped bytes and classes compare exactly",
     config("AreaGroup g1 \\a*,A[[]b]\nAreaGroupDefaults g1 passthrough\nAreaGroup g2 *\n"
            "AreaGroupDefaults g2 -h\nFileArea ABC /f/abc\nFileArea abd /f/abd\n"
            "FileArea Ab /f/ab\nFileArea AB2 /f/ab2\n"),
     {"ABC|/f/abc|", "AB2|/f/ab2|"},
     2,
     {}},
    {"stars after plain bytes; the last AreaGroupDefaults wins",
     config("AreaGroup g AB**\nAreaGroupDefaults g passthrough\nAreaGroupDefaults g -h\n"
            "FileArea AB /f/ab\nFileArea ABC /f/abc\n"),
     {"AB|/f/ab|", "ABC|/f/abc|"},
     0,
     {}},
    {"a group counts from its line on",
     config("FileArea AB /f/ab\nAreaGroup g *\nAreaGroupDefaults g passthrough\n"
            "FileArea AC /f/ac\nAreaGroup h AD\nAreaGroupDefaults h -h\nFileArea AD /f/ad\n"),
     {"AB|/f/ab|"},
     2,
     {}},
};

// Turns a problem into the text form used in the tables. The problem holds its file as an index
// into fileNames(), so it can be named only through the reader that reported it.
std::string problemText(const FidoconfigReader& reader, const ConfigProblem& problem) {
  return std::string(problem.refused ? "R " : "F ") + reader.fileNames()[problem.file] + ":" +
         std::to_string(problem.line) + ": " + problem.message;
}

// Runs one case once for each read size and expects the same outcome each time, which shows that a
// keyword, quote or CR LF split between two reads changes nothing. A failed ASSERT leaves only
// this function: the remaining read sizes of the case are skipped, and the calling test goes on
// with its next case.
void replay(const ReaderCase& c) {
  for (size_t chunk : kChunkSizes) {
    SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(chunk));
    // Made anew in each round and declared before the reader, which works through the pointer it
    // is given, so that the files outlive it.
    FakeFileSystem files;
    for (const auto& file : c.files) {
      files.files[file.first].bytes = file.second;
      files.files[file.first].readChunk = chunk;
    }
    FidoconfigReader reader(&files, kMain, testEnvironment);
    Status checked = reader.check();
    // Refused lines do not make check() fail. It fails when the configuration itself cannot be
    // opened, which no table case provokes, so a failure here means that the set-up is wrong.
    ASSERT_TRUE(checked.ok()) << checked.reason();
    std::vector<std::string> problems;
    // Worked out from the list of problems, to hold the reader's own refused() against it. A row
    // with F problems alone has to leave both false.
    bool refused = false;
    for (const ConfigProblem& problem : reader.problems()) {
      problems.push_back(problemText(reader, problem));
      refused = refused || problem.refused;
    }
    // Compares order as well as content, so a problem reported twice or out of reading order fails
    // the case.
    EXPECT_EQ(problems, c.problems);
    EXPECT_EQ(reader.refused(), refused);
    // Started even for refused configurations, as the rows also state which areas are delivered
    // from those.
    Status started = reader.start();
    ASSERT_TRUE(started.ok()) << started.reason();
    std::vector<std::string> areas;
    // One object serves all the areas, so a field left over from the area before would show up. In
    // the row with C#, for example, C follows B and must come out with an empty description.
    AreaDefinition area;
    while (reader.nextAreaTag(&area)) {
      // nextAreaTag() alone is not enough for the comparison: the path and the description are
      // read from the area after this call has completed it.
      reader.readRestOfArea(&area);
      areas.push_back(area.tag + "|" + area.downloadPath + "|" + area.description);
    }
    EXPECT_EQ(areas, c.areas);
    EXPECT_EQ(reader.passthroughAreas(), c.passthrough);
    // A configuration that is refused in the second pass counts as a failed read, so readError()
    // is required to be false only for the cases that are accepted.
    if (!refused) {
      EXPECT_FALSE(reader.readError());
    }
  }
}

// The loops in this test and the ones after it hand rows to replay() one at a time. No state
// passes between rows, so they can be added or moved freely within their table.
TEST(FidoconfigReader, Lines) {
  for (const ReaderCase& c : kLineCases) replay(c);
}

TEST(FidoconfigReader, Directives) {
  for (const ReaderCase& c : kDirectiveCases) replay(c);
}

TEST(FidoconfigReader, Defaults) {
  for (const ReaderCase& c : kDefaultsCases) replay(c);
}

TEST(FidoconfigReader, RefusedLines) {
  for (const ReaderCase& c : kRefusedCases) replay(c);
}

// Some rows turn on a single byte or number. A vertical tab is not a blank, so it becomes part of
// the keyword, which is then unknown and shown with a question mark. Aka 2:5020/2.5 followed by
// Aka 2:5020/3 leaves the link with point 5, so 2:5020/3.5 finds it and 2:5020/3 does not. The row
// with the NUL builds a std::string piece by piece, because a plain literal would end at that
// byte.
TEST(FidoconfigReader, AreaGrammar) {
  for (const ReaderCase& c : kGrammarCases) replay(c);
}

// The first two rows belong together. The second line of g1 adds the pattern ab but leaves the
// group in first place, so AB falls in g1 and not in g2. With passthrough set on g1, AB and XY are
// counted and only AC is stored; with passthrough set on g2 instead, AB and XY are both stored and
// the count is 0.
TEST(FidoconfigReader, AreaGroups) {
  for (const ReaderCase& c : kGroupCases) replay(c);
}

// The names and the identities are parallel lists in the order the files are opened, so index 1 is
// the include in both. The two inode numbers differ so that a mix-up between the files would be
// noticed.
TEST(FidoconfigReader, FilesOpenedAreNamedWithTheirIdentities) {
  FakeFileSystem files;
  files.files[kMain].bytes = "Address 2:5020/1\ninclude /etc/fido/a\n";
  files.files[kMain].inode = 7;
  files.files["/etc/fido/a"].bytes = "FileArea A /a\n";
  files.files["/etc/fido/a"].inode = 9;
  FidoconfigReader reader(&files, kMain, testEnvironment);
  ASSERT_TRUE(reader.check().ok());
  EXPECT_EQ(reader.fileNames(), (std::vector<std::string>{kMain, "/etc/fido/a"}));
  // Must stop the test when it fails, as the next line reads element 1.
  ASSERT_EQ(reader.fileIdentities().size(), 2u);
  EXPECT_EQ(reader.fileIdentities()[1].inode, 9u);
  EXPECT_EQ(reader.fileAreaLines(), 1u);
}

// Separates two kinds of failure. When the configuration cannot be opened or is no regular file,
// check() itself fails and gives the reason. When a read breaks off later or an include cannot be
// used, check() succeeds and the failure is a refused line with a file and a line number.
TEST(FidoconfigReader, FilesThatCannotBeRead) {
  struct Case {
    const char* name;
    bool mainRegular;
    size_t mainFailsFrom;
    bool includeRegular;
    const char* reason;   // of check(); empty when it goes through
    const char* problem;  // the refused line, if any
  };
  // Each row fills in either the reason or the problem, since a failed check() is not asked for a
  // refused line.
  const Case kCases[] = {
      {"configuration missing", true, kNever, true, "No such file or directory", ""},
      {"configuration not a regular file", false, kNever, true, "is not a regular file", ""},
      {"read of the configuration fails", true, 5, true, "",
       "/etc/fido/config:1: a read failed: Input/output error"},
      {"include not a regular file", true, kNever, false, "",
       "/etc/fido/config:2: cannot read include /dev/fifo: is not a regular file"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    // The case name steers the set-up here: renaming that row without changing this comparison
    // would create the file and let the check go through. The lookup has to stay inside the
    // condition too, because indexing the map is enough to create an entry.
    if (std::string(c.name) != "configuration missing") {
      FakeFile& main = files.files[kMain];
      main.bytes = "Address 2:5020/1\ninclude /dev/fifo\nFileArea A /a\n";
      main.regular = c.mainRegular;
      main.failReadsFrom = c.mainFailsFrom;
    }
    files.files["/dev/fifo"].regular = c.includeRegular;
    files.files["/dev/fifo"].bytes = "FileArea F /f\n";
    FidoconfigReader reader(&files, kMain, testEnvironment);
    Status checked = reader.check();
    EXPECT_EQ(checked.ok(), std::string(c.reason).empty());
    // Also holds for the rows that go through, where the reason of a successful status has to be
    // empty.
    EXPECT_EQ(checked.reason(), c.reason);
    // Null when the check failed or nothing was refused. Only the first refusal is compared, so
    // later problems in the same row go untested.
    const ConfigProblem* refusal = checked.ok() ? reader.firstRefusal() : nullptr;
    if (refusal != nullptr) {
      EXPECT_EQ(reader.placeOf(*refusal) + ": " + refusal->message, c.problem);
    } else {
      // Keeps a row that expects a refused line from passing when the reader reports none.
      EXPECT_EQ("", std::string(c.problem));
    }
  }
}

// The second pass reads the files again: a configuration that htick would
// refuse by then, or a read that fails, is a failed read of the run.
TEST(FidoconfigReader, ChangesBetweenThePassesFailTheRun) {
  // Each row describes the file as the second pass finds it; the first pass reads the same
  // accepted text in all of them. The row with one area more shows that changed content alone is
  // no error, as long as it is still accepted.
  struct Case {
    const char* name;
    std::string newBytes;
    size_t failReadsFrom;
    bool readError;
  };
  const Case kCases[] = {
      {"unchanged", "Address 2:5020/1\nFileArea A /a\nFileArea B /b\n", kNever, false},
      {"an area more", "Address 2:5020/1\nFileArea A /a\nFileArea B /b\nFileArea C /c\n", kNever,
       false},
      {"now refused", "Address 2:5020/1\nFileArea A /a\nFileArea B /b -bogus\n", kNever, true},
      {"read fails", "Address 2:5020/1\nFileArea A /a\nFileArea B /b\n", 3, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem files;
    files.files[kMain].bytes = "Address 2:5020/1\nFileArea A /a\nFileArea B /b\n";
    FidoconfigReader reader(&files, kMain, testEnvironment);
    ASSERT_TRUE(reader.check().ok());
    ASSERT_FALSE(reader.refused());
    // Has to come after check() and before start(), since the change is meant for the second pass
    // alone.
    files.files[kMain].bytes = c.newBytes;
    files.files[kMain].failReadsFrom = c.failReadsFrom;
    // start() succeeds in the failing rows as well. The failure comes to light only in readError()
    // once the areas have been fetched, so a caller that ends its loop without asking would take a
    // shortened list for the whole one.
    ASSERT_TRUE(reader.start().ok());
    AreaDefinition area;
    while (reader.nextAreaTag(&area)) reader.readRestOfArea(&area);
    EXPECT_EQ(reader.readError(), c.readError);
  }
}

}  // namespace
}  // namespace plovix
