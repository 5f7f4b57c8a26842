#include "fuzz/output_checks.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_set>
#include <utility>

namespace plovix {

namespace {

// The fixed texts are spelled out here rather than taken from the writers,
// so that a fault in the program's own constants cannot hide in the check.
constexpr std::string_view kAcsLabel = "      ACS             ";
constexpr std::string_view kDescLabel = "      Desc            ";
constexpr std::string_view kDownloadLabel = "      Download        ";
constexpr std::string_view kUploadLabel = "      Upload          ";
constexpr size_t kBlockLines = 7;
constexpr size_t kControlTagWidth = 15;
constexpr size_t kDescriptionRoom = 97;
constexpr size_t kListWidth = 79;
constexpr size_t kNumberWidth = 4;
constexpr size_t kTagWidth = 12;
constexpr size_t kDescriptionWidth = 54;
constexpr size_t kHeaderLines = 5;
constexpr size_t kFooterLines = 3;

using Area = ShownArea;

bool isInputWhitespace(unsigned char byte) {
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A word the reader stored: no whitespace, no NUL (a NUL ends the word).
bool isStoredWord(std::string_view word) {
  return std::none_of(word.begin(), word.end(), [](char c) {
    return c == '\0' || isInputWhitespace(static_cast<unsigned char>(c));
  });
}

int64_t nextNumber(int64_t number) { return number + 1; }

std::string padRight(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.append(width - field.size(), ' ');
  return field;
}

std::string padLeft(std::string_view text, size_t width) {
  std::string field;
  if (text.size() < width) field.assign(width - text.size(), ' ');
  field.append(text);
  return field;
}

// The header and footer lines of the ASCII list, which no input changes.
std::vector<std::string> frameLines() {
  auto rule = [](char left, char fill, char mark, char right) {
    return std::string(1, left) + std::string(5, fill) + mark + std::string(14, fill) + mark +
           std::string(56, fill) + right;
  };
  const std::string bar(1, '\xBA');
  return {
      "\xC9" + std::string(77, '\xCD') + "\xBB",
      bar + std::string(34, ' ') + "Fileareas" + std::string(34, ' ') + bar,
      rule('\xCC', '\xCD', '\xD1', '\xB9'),
      bar + " Nr. \xB3 Areatag" + std::string(6, ' ') + "\xB3 Beschreibung" + std::string(43, ' ') +
          bar,
      rule('\xC7', '\xC4', '\xC5', '\xB6'),
      rule('\xCC', '\xCD', '\xCF', '\xB9'),
      bar + std::string(41, ' ') + "Erstellt mit Plovix 1.3 - Freeware! " + bar,
      "\xC8" + std::string(77, '\xCD') + "\xBC",
  };
}

// Takes the blocks apart; tag and description stay joined in `descText`
// until the ASCII row tells where the tag ends.
std::vector<Area> checkControlFile(std::string_view bytes, int32_t firstNumber) {
  std::vector<std::string_view> lines = outputLines(bytes);
  PLOVIX_REQUIRE(lines.size() % kBlockLines == 0);
  std::vector<Area> areas;
  int64_t number = firstNumber;
  for (size_t b = 0; b < lines.size(); b += kBlockLines) {
    const std::string_view* block = &lines[b];
    PLOVIX_REQUIRE(block[0] == "FileArea " + std::to_string(number));
    PLOVIX_REQUIRE(startsWith(block[1], kAcsLabel));
    PLOVIX_REQUIRE(startsWith(block[2], kDescLabel));
    PLOVIX_REQUIRE(startsWith(block[3], kDownloadLabel));
    std::string_view downloadPath = block[3].substr(kDownloadLabel.size());
    PLOVIX_REQUIRE(isStoredWord(downloadPath));
    // The upload path is the settings' own, never with blanks at its end.
    PLOVIX_REQUIRE(startsWith(block[4], kUploadLabel));
    PLOVIX_REQUIRE(block[4].size() == kUploadLabel.size() || block[4].back() != ' ');
    PLOVIX_REQUIRE(block[5] == "End FileArea");
    PLOVIX_REQUIRE(block[6].empty());
    areas.push_back(Area{number,
                         block[1].substr(kAcsLabel.size()),
                         block[2].substr(kDescLabel.size()),
                         downloadPath,
                         {},
                         {}});
    number = nextNumber(number);
  }
  return areas;
}

// Checks one row against its block and splits the block's Desc text into tag
// and description.
void checkRow(std::string_view row, Area* area) {
  std::string numberField = padLeft(std::to_string(area->number), kNumberWidth);
  std::string prefix = "\xBA" + numberField + " \xB3 ";
  PLOVIX_REQUIRE(startsWith(row, prefix));
  size_t tagEnd = row.find(' ', prefix.size());
  PLOVIX_REQUIRE(tagEnd != std::string_view::npos);
  std::string_view tag = row.substr(prefix.size(), tagEnd - prefix.size());
  PLOVIX_REQUIRE(isStoredWord(tag));

  std::string_view descText = area->descText;
  PLOVIX_REQUIRE(startsWith(descText, padRight(tag, kControlTagWidth)));
  std::string_view description = descText.substr(std::max(tag.size(), kControlTagWidth));
  PLOVIX_REQUIRE(description.size() <= kDescriptionRoom);
  PLOVIX_REQUIRE(description.find('\0') == std::string_view::npos);
  if (!description.empty()) {
    // The description starts after the blanks and option words before it.
    PLOVIX_REQUIRE(!isInputWhitespace(static_cast<unsigned char>(description[0])));
    PLOVIX_REQUIRE(description[0] != '-');
  }
  area->tag = tag;
  area->description = description;

  std::string expected = prefix + padRight(tag, kTagWidth) + " \xB3 " +
                         padRight(description.substr(0, kDescriptionWidth), kDescriptionWidth) +
                         " \xBA";
  PLOVIX_REQUIRE(row == expected);
  size_t excess =
      (numberField.size() - kNumberWidth) + (std::max(tag.size(), kTagWidth) - kTagWidth);
  PLOVIX_REQUIRE(row.size() == kListWidth + excess);
}

void checkAsciiList(const std::vector<std::string_view>& lines, std::vector<Area>* areas) {
  static const std::vector<std::string> frame = frameLines();
  PLOVIX_REQUIRE(lines.size() == kHeaderLines + areas->size() + kFooterLines);
  for (size_t i = 0; i < kHeaderLines; ++i) PLOVIX_REQUIRE(lines[i] == frame[i]);
  for (size_t i = 0; i < kFooterLines; ++i) {
    PLOVIX_REQUIRE(lines[kHeaderLines + areas->size() + i] == frame[kHeaderLines + i]);
  }
  for (size_t r = 0; r < areas->size(); ++r) checkRow(lines[kHeaderLines + r], &(*areas)[r]);
}

// Whether `mecca`, read as the display file shows it (every known colour
// token taken out, "[[" as one "["), shows exactly `ascii`. Bytes below 0x20
// of the ASCII line must show as blanks; outside the colour tokens no such
// byte may stand in the MECCA line, and every "|" there has a colour token
// right behind it. Explores every way to read the tokens, since a colour
// text may itself hold brackets.
bool showsAs(std::string_view mecca, std::string_view ascii,
             const std::vector<std::string>& tokens) {
  std::vector<std::pair<size_t, size_t>> todo{{0, 0}};
  std::unordered_set<uint64_t> seen;
  auto visit = [&](size_t i, size_t j) {
    if (seen.insert(static_cast<uint64_t>(i) * (ascii.size() + 1) + j).second)
      todo.emplace_back(i, j);
  };
  while (!todo.empty()) {
    auto [i, j] = todo.back();
    todo.pop_back();
    if (i == mecca.size() && j == ascii.size()) return true;
    if (i == mecca.size()) continue;
    if (mecca[i] == '[') {
      for (const std::string& token : tokens) {
        if (startsWith(mecca.substr(i), token)) visit(i + token.size(), j);
      }
      if (j < ascii.size() && ascii[j] == '[' && startsWith(mecca.substr(i), "[["))
        visit(i + 2, j + 1);
      continue;
    }
    if (j == ascii.size() || ascii[j] == '[') continue;
    unsigned char shown = static_cast<unsigned char>(ascii[j]);
    if (shown < 0x20) shown = ' ';
    if (static_cast<unsigned char>(mecca[i]) != shown) continue;
    // The BBS's revival reads "|" and two digits or letters as a colour
    // code; only a token right behind the "|" keeps one from starting.
    std::string_view behind = mecca.substr(i + 1);
    bool guarded = shown != '|' ||
                   std::any_of(tokens.begin(), tokens.end(), [behind](const std::string& token) {
                     return startsWith(behind, token);
                   });
    if (guarded) visit(i + 1, j + 1);
  }
  return false;
}

void checkMeccaList(const std::vector<std::string_view>& lines,
                    const std::vector<std::string_view>& asciiLines, const std::vector<Area>& areas,
                    const ColourSettings& colours) {
  PLOVIX_REQUIRE(lines.size() == asciiLines.size());
  std::vector<std::string> tokens;
  for (const std::string* colour :
       {&colours.bordercol, &colours.textcol, &colours.nrcol, &colours.tagcol, &colours.desccol}) {
    tokens.push_back("[" + *colour + "]");
  }
  const std::string lead = "[" + colours.bordercol + "][cleol]";
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i == 0) {
      PLOVIX_REQUIRE(startsWith(line, "[save]"));
      line.remove_prefix(6);
    }
    if (i + 1 == lines.size()) {
      PLOVIX_REQUIRE(endsWith(line, "[load]"));
      line.remove_suffix(6);
    }
    if (i >= kHeaderLines && i < kHeaderLines + areas.size()) {
      std::string guard = "[GE " + std::string(areas[i - kHeaderLines].level) + "]";
      PLOVIX_REQUIRE(startsWith(line, guard));
      line.remove_prefix(guard.size());
    }
    PLOVIX_REQUIRE(startsWith(line, lead));
    line.remove_prefix(lead.size());
    PLOVIX_REQUIRE(showsAs(line, asciiLines[i], tokens));
  }
}

}  // namespace

void ruleBroken(const char* rule, const char* file, int line) {
  std::fprintf(stderr, "rule broken: %s (%s:%d)\n", rule, file, line);
  std::fflush(stderr);
  __builtin_trap();
}

FuzzParts splitFuzzInput(std::string_view data) {
  size_t at = data.find(kPartSeparator);
  if (at == std::string_view::npos) return FuzzParts{data, {}, false};
  return FuzzParts{data.substr(0, at), data.substr(at + kPartSeparator.size()), true};
}

std::vector<std::string_view> outputLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    PLOVIX_REQUIRE(end != std::string_view::npos);
    std::string_view line = bytes.substr(start, end - start);
    PLOVIX_REQUIRE(line.find_first_of("\r\n") == std::string_view::npos);
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

std::vector<ShownArea> checkConversionOutputs(const ConversionOutputs& outputs,
                                              const ColourSettings& colours, int32_t firstNumber) {
  std::vector<Area> areas = checkControlFile(outputs.controlFile, firstNumber);
  std::vector<std::string_view> asciiLines = outputLines(outputs.asciiList);
  checkAsciiList(asciiLines, &areas);
  checkMeccaList(outputLines(outputs.meccaList), asciiLines, areas, colours);
  return areas;
}

}  // namespace plovix
