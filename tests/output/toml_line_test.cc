#include "output/toml_line.h"

#include <gtest/gtest.h>

#include <string>

namespace plovix {
namespace {

struct PlainCase {
  const char* line;  // trimmed, as the merge hands it over
  bool plain;
  const char* key;   // when plain
  const char* text;  // when plain
};

// The plain reading stands in for the general one on most lines of a large
// file: where it takes a line, the general reading must find no comment, no
// hidden lines and, without an escape, the same value.
TEST(TomlLine, PlainKeyLineAgreesWithTheGeneralReading) {
  const PlainCase cases[] = {
      {"name = \"100\"", true, "name", "100"},
      {"division=\"tick\"", true, "division", "tick"},
      {"key \t=\t \"tick\"", true, "key", "tick"},
      {"description = \"\"", true, "description", ""},
      {"description = \"a # b\"", true, "description", "a # b"},
      {"division = \"ti\\x63k\"", true, "division", "ti\\x63k"},
      {"download = \"d:\\\\files\\\\\"", true, "download", "d:\\\\files\\\\"},
      {"description = \"[not an array\"", true, "description", "[not an array"},
      {"a = \"b = c\"", true, "a", "b = c"},
      {"description = \"\"\"", false, "", ""},
      {"description = \"\"\"\"\"\"", false, "", ""},
      {"k = \"a\"b\"", false, "", ""},
      {"k = \"a\", [\"b\"", false, "", ""},
      {"\"k\" = \"x\"", false, "", ""},
      {"k#x = \"x\"", false, "", ""},
      {"k = \"x\" # note", false, "", ""},
      {"k = 'x'", false, "", ""},
      {"k = \"", false, "", ""},
      {"k \"x\"", false, "", ""},
      {"types = []", false, "", ""},
      {"level = 0", false, "", ""},
  };
  for (const PlainCase& c : cases) {
    std::string_view line = c.line;
    std::string_view key;
    std::string_view text;
    ASSERT_EQ(readPlainTomlKeyLine(line, &key, &text), c.plain) << line;
    if (!c.plain) continue;
    EXPECT_EQ(key, c.key) << line;
    EXPECT_EQ(text, c.text) << line;
    EXPECT_EQ(withoutTomlComment(line), line) << line;
    std::string_view value = line.substr(line.find('=') + 1);
    EXPECT_EQ(tomlHidingProblem(value), "") << line;
    std::string read;
    EXPECT_TRUE(readTomlBasicString(value, &read)) << line;
    if (text.find('\\') == std::string_view::npos) {
      EXPECT_EQ(read, text) << line;
    }
  }
}

TEST(TomlLine, TableKinds) {
  const std::pair<const char*, TomlTableKind> cases[] = {
      {"[[area]]", TomlTableKind::kArea},         {"[[ area ]]  # old", TomlTableKind::kArea},
      {"[[division]]", TomlTableKind::kDivision}, {"[[Area]]", TomlTableKind::kOther},
      {"[area]", TomlTableKind::kOther},          {"[[area]] x", TomlTableKind::kOther},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(tomlTableKind(line), kind) << line;
}

}  // namespace
}  // namespace plovix
