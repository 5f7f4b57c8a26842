#include "run/run_settings.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "output/ng_area_types.h"
#include "run/ng_areas_file.h"
#include "run/settings_keys.h"
#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

namespace {

// The value of `key` as `parse` reads it; the key's fallback where the
// settings do not give the key or give what `parse` refuses.
template <typename T>
T parsedValue(SettingsFile* settings, Key key, std::optional<T> (*parse)(std::string_view)) {
  std::optional<T> value = parse(keyValue(settings, key));
  return value ? *value : *parse(settingsKey(key).fallback);
}

}  // namespace

void readRunSettings(SettingsFile* settings, RunSettings* run) {
  run->files.assign(std::size(kSettingsKeys), FileSetting());
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.kind != KeyKind::kFile) continue;
    FileSetting& file = run->files[static_cast<size_t>(key.id)];
    file.given = settings->findValue(key.name);
    file.name.text = file.given ? settings->value() : std::string(key.fallback);
    file.name.cut = file.given && settings->valueCut();
  }
  run->skip = &keyIndex(settings, Key::kSkip);
  run->priv = &keyIndex(settings, Key::kPriv);
  run->defaultPriv = keyValue(settings, Key::kDefaultPriv);
  run->colours.bordercol = keyValue(settings, Key::kBorderCol);
  run->colours.textcol = keyValue(settings, Key::kTextCol);
  run->colours.nrcol = keyValue(settings, Key::kNrCol);
  run->colours.tagcol = keyValue(settings, Key::kTagCol);
  run->colours.desccol = keyValue(settings, Key::kDescCol);
  run->firstNumber = parseFirstNumber(keyValue(settings, Key::kFirstNr));
  run->ng.pathRules.clear();
  for (const TagRule& rule : keyRules(settings, Key::kNgPath)) {
    run->ng.pathRules.push_back(NgPathRule{rule.pattern, rule.value});
  }
  run->ng.upload = keyValue(settings, Key::kNgUpload);
  run->division = readNgDivision(settings);
  run->ng.division = run->division.key;
  run->ng.divisionDescription = run->division.description;
  run->ng.naming = parsedValue(settings, Key::kNgName, parseNgName);
  run->ng.descriptionWidth = parsedValue(settings, Key::kNgDescWidth, parseNgDescWidth);
  run->ng.typesRules.clear();
  for (const TagRule& rule : keyRules(settings, Key::kNgTypes)) {
    run->ng.typesRules.push_back(NgTypesRule{rule.pattern, ngAreaTypes(rule.value)});
  }
  run->uploadPath = keyValue(settings, Key::kUploadPath);
  // Blanks an editor left after the path would end up inside the BBS's path.
  run->uploadPath.resize(withoutEndBlanks(run->uploadPath).size());
  run->language = parsedValue(settings, Key::kLanguage, parseLanguage);
  run->lineEnd = parsedValue(settings, Key::kLineEnd, parseLineEnd);
}

std::string_view withoutEndBlanks(std::string_view text) {
  while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.back()))) {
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

int32_t parseFirstNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isSpaceByte(static_cast<unsigned char>(text[i]))) ++i;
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
