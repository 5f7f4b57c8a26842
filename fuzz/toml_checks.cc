#include "fuzz/toml_checks.h"

#include <set>
#include <string>

#include "output/ng_area_types.h"
#include "output/ng_division.h"

namespace plovix {

namespace {

constexpr std::string_view kKeys[] = {"name",     "description", "acs",      "menu",     "division",
                                      "download", "upload",      "filelist", "barricade"};
constexpr size_t kLinesPerArea = 12;
// Paths this long the areas file does without.
constexpr size_t kPathRoom = 100;

// The lines of the file, each ending in LF alone.
std::vector<std::string_view> tomlLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  PLOVIX_REQUIRE(bytes.empty() || bytes.back() == '\n');
  size_t start = 0;
  for (size_t end = bytes.find('\n'); end != std::string_view::npos;
       end = bytes.find('\n', start)) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The value of `KEY = "VALUE"` as a TOML reader gets it back.
std::string basicStringValue(std::string_view line, std::string_view key) {
  std::string prefix = std::string(key) + " = \"";
  PLOVIX_REQUIRE(line.substr(0, prefix.size()) == prefix);
  PLOVIX_REQUIRE(line.size() > prefix.size() && line.back() == '"');
  std::string_view quoted = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  std::string value;
  for (size_t i = 0; i < quoted.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(quoted[i]);
    PLOVIX_REQUIRE(byte >= 0x20 && byte != 0x7F && byte != '"');
    if (byte == '\\') {
      PLOVIX_REQUIRE(i + 1 < quoted.size() && (quoted[i + 1] == '\\' || quoted[i + 1] == '"'));
      ++i;
    }
    value.push_back(quoted[i]);
  }
  return value;
}

// Every "|" and "$" of `text` is one of the escapes the revival shows as
// plain text: "||", "$$" or "|{|DF}{".
void requireNoDisplayCode(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 7) == "|{|DF}{") {
      i += 6;
    } else if (text[i] == '|' || text[i] == '$') {
      PLOVIX_REQUIRE(i + 1 < text.size() && text[i + 1] == text[i]);
      ++i;
    }
  }
}

// `line` is "types = [...]" of words the revival knows, as it spells them.
void requireKnownTypes(std::string_view line) {
  constexpr std::string_view kFront = "types = [";
  PLOVIX_REQUIRE(line.substr(0, kFront.size()) == kFront && line.back() == ']');
  std::string_view list = line.substr(kFront.size(), line.size() - kFront.size() - 1);
  while (!list.empty()) {
    PLOVIX_REQUIRE(list.size() >= 2 && list[0] == '"');
    size_t close = list.find('"', 1);
    PLOVIX_REQUIRE(close != std::string_view::npos);
    std::string_view word = list.substr(1, close - 1);
    PLOVIX_REQUIRE(ngAreaType(word) == word);
    list.remove_prefix(close + 1);
    if (!list.empty()) {
      PLOVIX_REQUIRE(list.substr(0, 2) == ", ");
      list.remove_prefix(2);
    }
  }
}

// A name by tag: no byte the revival cannot list or select, within the 63
// bytes of KEY.NAME, not given before in any letter case.
void requireSelectableName(const std::string& name, std::string_view division,
                           std::set<std::string>* given) {
  PLOVIX_REQUIRE(!name.empty() && division.size() + 1 + name.size() <= 63);
  std::string folded;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    PLOVIX_REQUIRE(byte >= 0x20 && byte != 0x7F && c != ' ' && c != '.' && c != '"' && c != '\\');
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  }
  PLOVIX_REQUIRE(given->insert(folded).second);
}

}  // namespace

void checkTomlFile(std::string_view bytes, const std::vector<ShownArea>& areas,
                   const NgSettings& ng) {
  std::string_view division = ng.division;
  std::set<std::string> given;
  std::vector<std::string_view> lines = tomlLines(bytes);
  PLOVIX_REQUIRE(lines.size() % kLinesPerArea == 0);
  PLOVIX_REQUIRE(lines.size() <= areas.size() * kLinesPerArea);
  size_t next = 0;  // the next area that may have a table
  for (size_t a = 0; a < lines.size() / kLinesPerArea; ++a) {
    const std::string_view* block = &lines[a * kLinesPerArea];
    PLOVIX_REQUIRE(block[0].empty());
    PLOVIX_REQUIRE(block[1] == "[[area]]");
    std::string values[sizeof kKeys / sizeof kKeys[0]];
    for (size_t k = 0; k < sizeof kKeys / sizeof kKeys[0]; ++k) {
      values[k] = basicStringValue(block[2 + k], kKeys[k]);
    }
    requireKnownTypes(block[11]);
    if (ng.naming == NgNaming::kTag) {
      if (checkNgDivisionKey(division).ok()) requireSelectableName(values[0], division, &given);
    } else {
      // Areas left out of the file are passed over.
      while (next < areas.size() && std::to_string(areas[next].number) != values[0]) ++next;
      PLOVIX_REQUIRE(next < areas.size());
      ++next;
    }
    PLOVIX_REQUIRE(values[1].size() <= ng.descriptionWidth);
    requireNoDisplayCode(values[1]);
    PLOVIX_REQUIRE(values[3].empty() && values[8].empty());
    // A run stops before writing anything over a key it refuses.
    if (checkNgDivisionKey(division).ok()) PLOVIX_REQUIRE(values[4] == division);
    const std::string& download = values[5];
    PLOVIX_REQUIRE(download.empty() || download.back() == '/');
    PLOVIX_REQUIRE(download.find('\\') == std::string::npos);
    PLOVIX_REQUIRE(values[7] == (download.empty() ? std::string() : download + "files.bbs"));
    PLOVIX_REQUIRE(download.size() < kPathRoom && values[6].size() < kPathRoom &&
                   values[7].size() < kPathRoom);
  }
}

}  // namespace plovix
