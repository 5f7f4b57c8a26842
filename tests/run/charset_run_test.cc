// Descriptions written in UTF-8, end to end with the built program: under
// charset utf-8 every description of the TTick and the Husky input reaches
// every output in code page 437, converted before it is cut at 97
// characters, with the tags and the paths as written; under cp437 (the
// default) the bytes go out as they are.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"

namespace plovix {
namespace {

const std::string kUe = "\xC3\xBC";  // u with diaeresis; 0x81 in code page 437

std::string times(size_t count, const std::string& text) {
  std::string all;
  for (size_t i = 0; i < count; ++i) all += text;
  return all;
}

struct Outputs {
  std::string err;
  std::string control;
  std::string ascii;
  std::string mecca;
  std::string areas;
};

constexpr std::string_view kOutputs =
    "fileareactl a.ctl\nmeccalist a.mec\nasciilist a.txt\nngareas areas.toml\nngname tag\n";

Outputs runIn(const ScratchDirectory& dir) {
  ProgramRun run = dir.run({"-q"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return Outputs{run.err, dir.readFile("a.ctl").value_or(""), dir.readFile("a.txt").value_or(""),
                 dir.readFile("a.mec").value_or(""), dir.readFile("areas.toml").value_or("")};
}

// `text` inside a TOML basic string.
std::string tomlEscaped(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '"' || c == '\\') escaped.push_back('\\');
    escaped.push_back(c);
  }
  return escaped;
}

// The control file's Desc line of `tag`, whose description it carries whole.
std::string descLine(const std::string& tag, const std::string& description) {
  std::string field = tag;
  if (field.size() < 15) field.resize(15, ' ');
  return "      Desc            " + field + description + "\r\n";
}

struct DescriptionCase {
  const char* name;
  std::string written;  // as the input has it
  std::string shown;    // what every output gets under charset utf-8
};

const DescriptionCase kDescriptionCases[] = {
    {"German letters", "B" + kUe + "cher f" + kUe + "r Schaltpl\xC3\xA4ne",
     "B\x81"
     "cher f\x81r Schaltpl\x84ne"},
    {"box drawing", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 ANSI", "\xC9\xCD\xBB ANSI"},
    {"characters code page 437 lacks", "5 \xE2\x82\xAC, \xE6\x97\xA5\xE6\x9C\xAC", "5 ?, ??"},
    {"typographic quotes, dashes and spaces",
     "\xE2\x80\x9EGut\xE2\x80\x9C \xE2\x80\x93 \xE2\x80\x98ok\xE2\x80\x99\xE2\x80\x83!",
     "\"Gut\" - 'ok' !"},
    {"code page 437 already",
     "Gr\xFC\xDF"
     "e \xB3",
     "Gr\xFC\xDF"
     "e \xB3"},
    {"97 characters of two bytes", times(97, kUe), std::string(97, '\x81')},
    {"98 characters of two bytes", times(98, kUe), std::string(97, '\x81')},
};

// The same areas through the TTick input and through Husky's: one table,
// two readers, the same bytes in every output.
TEST(CharsetRun, Utf8DescriptionsReachEveryOutputInCodePage437) {
  const std::string tag = "B" + kUe + "CHER";  // tags are never converted
  const std::string path = "/srv/files/b" + kUe;
  for (bool husky : {false, true}) {
    for (const DescriptionCase& c : kDescriptionCases) {
      std::string name = std::string(husky ? "Husky: " : "TTick: ") + c.name;
      ScratchDirectory dir;
      dir.writeFile("plovix.cfg", std::string(kOutputs) + "ngdescwidth 100\ncharset utf-8\n" +
                                      (husky ? "fidoconfig config\n" : ""));
      dir.writeFile("ttick.cfg", "Area " + tag + " " + path + "/ " + c.written + "\n");
      dir.writeFile("config", "address 2:5020/1\nFileArea " + tag + " " + path + " -d \"" +
                                  c.written + "\"\n");
      Outputs out = runIn(dir);
      EXPECT_EQ(out.err, "") << name;
      EXPECT_NE(out.control.find(descLine(tag, c.shown)), std::string::npos) << name << "\n"
                                                                             << out.control;
      EXPECT_NE(out.control.find("      Download        " + path + "\r\n"), std::string::npos)
          << name;
      std::string listCell = c.shown.substr(0, 54);
      EXPECT_NE(out.ascii.find(tag + "      \xB3 " + listCell), std::string::npos) << name;
      EXPECT_NE(out.mecca.find(listCell), std::string::npos) << name;
      EXPECT_NE(out.areas.find("description = \"" + tomlEscaped(c.shown) + "\"\n"),
                std::string::npos)
          << name << "\n"
          << out.areas;
      EXPECT_NE(out.areas.find("download = \"" + path + "/\"\n"), std::string::npos) << name;
    }
  }
}

// Under cp437, the default, a UTF-8 description goes out byte for byte and
// its cut counts bytes; the areas file's cut keeps a UTF-8 character whole.
TEST(CharsetRun, Cp437KeepsTheBytesAsTheyAre) {
  for (const char* setting : {"", "charset cp437\n", "charset latin1\n"}) {
    ScratchDirectory dir;
    dir.writeFile("plovix.cfg", std::string(kOutputs) + "ngdescwidth 21\n" + setting);
    dir.writeFile("ttick.cfg", "Area BOOKS /f/b/ " + times(10, "a") + times(49, kUe) + "\n");
    Outputs out = runIn(dir);
    // 97 bytes, the last character cut in two.
    std::string written = times(10, "a") + times(43, kUe) + "\xC3";
    EXPECT_NE(out.control.find(descLine("BOOKS", written)), std::string::npos) << setting;
    EXPECT_NE(out.areas.find("description = \"" + times(10, "a") + times(5, kUe) + "\"\n"),
              std::string::npos)
        << setting << "\n"
        << out.areas;
  }
}

// Under utf-8 the areas file gets code page 437 text, cut at its width as
// bytes: the two bytes "├╝" are two characters there, not a "ü".
TEST(CharsetRun, AreasFileCutsConvertedTextAtAnyByte) {
  ScratchDirectory dir;
  dir.writeFile("plovix.cfg", std::string(kOutputs) + "ngdescwidth 20\ncharset utf-8\n");
  // U+251C U+255D: code page 437's 0xC3 0xBC, which as UTF-8 would be a "ü".
  dir.writeFile("ttick.cfg",
                "Area BOX /f/b/ " + std::string(19, 'a') + "\xE2\x94\x9C\xE2\x95\x9D\n");
  Outputs out = runIn(dir);
  EXPECT_NE(out.areas.find("description = \"" + std::string(19, 'a') + "\xC3\"\n"),
            std::string::npos)
      << out.areas;
  EXPECT_NE(out.control.find(descLine("BOX", std::string(19, 'a') + "\xC3\xBC")),
            std::string::npos);
}

}  // namespace
}  // namespace plovix
