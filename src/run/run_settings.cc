#include "run/run_settings.h"

#include <algorithm>
#include <limits>

#include "output/ng_area_types.h"
#include "run/ng_areas_file.h"
#include "text/text_match.h"

namespace plovix {

namespace {

constexpr std::string_view kDefaultColour = "black on gray";
constexpr std::string_view kDefaultNgUpload = "data/files/uncheck/";
constexpr std::string_view kDefaultUpload = "d:\\max\\file\\uncheck";

bool isNumberBlank(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

}  // namespace

void readRunSettings(SettingsFile* settings, RunSettings* run) {
  settings->getValue(&run->defaultPriv, "defaultpriv", "Disgrace");
  settings->getValue(&run->colours.bordercol, "bordercol", kDefaultColour);
  settings->getValue(&run->colours.textcol, "textcol", kDefaultColour);
  settings->getValue(&run->colours.nrcol, "nrcol", kDefaultColour);
  settings->getValue(&run->colours.tagcol, "tagcol", kDefaultColour);
  settings->getValue(&run->colours.desccol, "desccol", kDefaultColour);
  std::string first;
  settings->getValue(&first, "firstnr", "100");
  run->firstNumber = parseFirstNumber(first);
  run->ng.pathRules.clear();
  for (const TagRule& rule : settings->tagRules("ngpath", PatternKind::kWord)) {
    run->ng.pathRules.push_back(NgPathRule{rule.pattern, rule.value});
  }
  settings->getValue(&run->ng.upload, "ngupload", kDefaultNgUpload);
  NgDivisionSetting division = readNgDivision(settings);
  run->ng.division = division.key;
  run->ng.divisionDescription = division.description;
  std::string naming;
  settings->getValue(&naming, "ngname", "number");
  run->ng.naming = parseNgName(naming).value_or(NgNaming::kNumber);
  run->ng.descriptionWidth = ngDescriptionWidth(settings);
  run->ng.typesRules.clear();
  for (const TagRule& rule : settings->tagRules("ngtypes", PatternKind::kWord)) {
    run->ng.typesRules.push_back(NgTypesRule{rule.pattern, ngAreaTypes(rule.value)});
  }
  settings->getValue(&run->uploadPath, "uploadpath", kDefaultUpload);
  // Blanks an editor left after the path would end up inside the BBS's path.
  run->uploadPath.resize(withoutEndBlanks(run->uploadPath).size());
  run->language = settingsLanguage(settings);
}

Language settingsLanguage(SettingsFile* settings) {
  std::string text;
  if (settings->getValue(&text, "language", "de") != 0) return Language::kGerman;
  return parseLanguage(text).value_or(Language::kGerman);
}

std::string_view withoutEndBlanks(std::string_view text) {
  while (!text.empty() && isNumberBlank(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

std::optional<LineEnd> parseLineEnd(std::string_view text) {
  text = withoutEndBlanks(text);
  if (equalsFolded(text, "crlf")) return LineEnd::kCrLf;
  if (equalsFolded(text, "lf")) return LineEnd::kLf;
  return std::nullopt;
}

LineEnd fileLineEnd(SettingsFile* settings) {
  std::string text;
  if (settings->getValue(&text, "lineend", "crlf") != 0) return LineEnd::kCrLf;
  return parseLineEnd(text).value_or(LineEnd::kCrLf);
}

std::optional<NgNaming> parseNgName(std::string_view text) {
  text = withoutEndBlanks(text);
  if (equalsFolded(text, "number")) return NgNaming::kNumber;
  if (equalsFolded(text, "tag")) return NgNaming::kTag;
  return std::nullopt;
}

std::optional<size_t> parseNgDescWidth(std::string_view text) {
  text = withoutEndBlanks(text);
  if (text.empty()) return std::nullopt;
  size_t width = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    // Capped past the range, so that no digit string can overflow.
    width = std::min<size_t>(width * 10 + static_cast<size_t>(c - '0'), kMaxNgDescriptionWidth + 1);
  }
  if (width < kMinNgDescriptionWidth || width > kMaxNgDescriptionWidth) return std::nullopt;
  return width;
}

size_t ngDescriptionWidth(SettingsFile* settings) {
  std::string text;
  if (settings->getValue(&text, "ngdescwidth", "") != 0) return kDefaultNgDescriptionWidth;
  return parseNgDescWidth(text).value_or(kDefaultNgDescriptionWidth);
}

int32_t parseFirstNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isNumberBlank(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude in 64 bits and capped just past the 32-bit
  // range, so that no digit string can overflow.
  constexpr int64_t kCap = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
  int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > kCap) magnitude = kCap;
  }
  int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

}  // namespace plovix
