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

// The place among the choices of `key` of its value, else of its fallback.
size_t chosen(SettingsFile* settings, Key key) {
  const SettingsKey& row = settingsKey(key);
  std::optional<size_t> value = chosenValue(row, keyValue(settings, key));
  return value ? *value : *chosenValue(row, row.fallback);
}

// The number of the range key `key`, else its fallback.
int64_t ranged(SettingsFile* settings, Key key) {
  const SettingsKey& row = settingsKey(key);
  std::optional<int64_t> value = rangeValue(row, keyValue(settings, key));
  return value ? *value : *rangeValue(row, row.fallback);
}

// What each choice of lineend, language and ngname stands for, in the
// order of their choices.
constexpr LineEnd kLineEnds[] = {LineEnd::kCrLf, LineEnd::kLf};
constexpr Language kLanguages[] = {Language::kGerman, Language::kEnglish};
constexpr NgNaming kNamings[] = {NgNaming::kNumber, NgNaming::kTag};
static_assert(std::size(kLineEnds) == std::size(kLineEndChoices), "a line end per choice");
static_assert(std::size(kLanguages) == std::size(kLanguageChoices), "a language per choice");
static_assert(std::size(kNamings) == std::size(kNgNameChoices), "a naming per choice");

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
  run->ng.naming = kNamings[chosen(settings, Key::kNgName)];
  run->ng.descriptionWidth = static_cast<size_t>(ranged(settings, Key::kNgDescWidth));
  run->ng.typesRules.clear();
  for (const TagRule& rule : keyRules(settings, Key::kNgTypes)) {
    run->ng.typesRules.push_back(NgTypesRule{rule.pattern, ngAreaTypes(rule.value)});
  }
  run->uploadPath = keyValue(settings, Key::kUploadPath);
  // Blanks an editor left after the path would end up inside the BBS's path.
  run->uploadPath.resize(withoutEndBlanks(run->uploadPath).size());
  run->language = kLanguages[chosen(settings, Key::kLanguage)];
  run->lineEnd = kLineEnds[chosen(settings, Key::kLineEnd)];
}

std::string_view withoutEndBlanks(std::string_view text) {
  while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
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
