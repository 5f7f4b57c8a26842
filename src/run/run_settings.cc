#include "run/run_settings.h"

#include <algorithm>
#include <iterator>
#include <limits>

#include "output/ng_area_types.h"
#include "run/old_areas_file.h"
#include "run/settings_keys.h"
#include "settings/settings_lines.h"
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
constexpr Charset kCharsets[] = {Charset::kCp437, Charset::kUtf8, Charset::kUtf8};
static_assert(std::size(kLineEnds) == std::size(kLineEndChoices), "a line end per choice");
static_assert(std::size(kLanguages) == std::size(kLanguageChoices), "a language per choice");
static_assert(std::size(kNamings) == std::size(kNgNameChoices), "a naming per choice");
static_assert(std::size(kCharsets) == std::size(kCharsetChoices), "a charset per choice");

// Every line of the key `key`, which names a file on each, in file order:
// read as the value lookups read a line, the blanks and tabs at its end no
// part of the name, a line without a name passed over.
std::vector<ListedFile> listedFiles(SettingsFile* file, Key key) {
  std::vector<ListedFile> files;
  SettingsLineScanner lines(file->text());
  SettingsLine line;
  while (lines.next(&line)) {
    if (!equalsFolded(line.key, keyName(key))) continue;
    std::string_view name = line.rest;
    while (!name.empty() && isBlankOrTab(name.back())) name.remove_suffix(1);
    if (name.empty()) continue;
    files.push_back(ListedFile{FileName{std::string(name), line.restCut}, line.line});
  }
  return files;
}

}  // namespace

void readRunSettings(SettingsFile* file, RunSettings* settings) {
  settings->files.assign(std::size(kSettingsKeys), FileSetting());
  for (const SettingsKey& key : kSettingsKeys) {
    if (key.kind != KeyKind::kFile) continue;
    FileSetting& setting = settings->files[static_cast<size_t>(key.id)];
    setting.given = file->findValue(key.name);
    setting.name.text = setting.given ? file->value() : std::string(key.fallback);
    setting.name.cut = setting.given && file->valueCut();
  }
  settings->skip = &keyIndex(file, Key::kSkip);
  settings->priv = &keyIndex(file, Key::kPriv);
  settings->defaultPriv = keyValue(file, Key::kDefaultPriv);
  settings->colours.bordercol = keyValue(file, Key::kBorderCol);
  settings->colours.textcol = keyValue(file, Key::kTextCol);
  settings->colours.nrcol = keyValue(file, Key::kNrCol);
  settings->colours.tagcol = keyValue(file, Key::kTagCol);
  settings->colours.desccol = keyValue(file, Key::kDescCol);
  settings->firstNumber = parseFirstNumber(keyValue(file, Key::kFirstNr));
  settings->ng.pathRules.clear();
  for (const TagRule& rule : keyRules(file, Key::kNgPath)) {
    settings->ng.pathRules.push_back(NgPathRule{rule.pattern, rule.value});
  }
  settings->ng.upload = keyValue(file, Key::kNgUpload);
  settings->division = readNgDivision(file);
  settings->ng.division = settings->division.key;
  settings->ng.divisionDescription = settings->division.description;
  settings->ng.naming = kNamings[chosen(file, Key::kNgName)];
  settings->ng.descriptionWidth = static_cast<size_t>(ranged(file, Key::kNgDescWidth));
  settings->ng.typesRules.clear();
  for (const TagRule& rule : keyRules(file, Key::kNgTypes)) {
    settings->ng.typesRules.push_back(NgTypesRule{rule.pattern, ngAreaTypes(rule.value)});
  }
  settings->uploadPath = keyValue(file, Key::kUploadPath);
  // Blanks an editor left after the path would end up inside the BBS's path.
  settings->uploadPath.resize(withoutEndBlanks(settings->uploadPath).size());
  settings->language = kLanguages[chosen(file, Key::kLanguage)];
  settings->lineEnd = kLineEnds[chosen(file, Key::kLineEnd)];
  settings->maxDrop = ranged(file, Key::kMaxDrop);
  settings->charset = kCharsets[chosen(file, Key::kCharset)];
  settings->listGeometry.tagWidth = static_cast<size_t>(ranged(file, Key::kTagWidth));
  settings->echoLists = listedFiles(file, Key::kEchoList);
  // A run that converts UTF-8 writes code page 437 into the areas file too.
  settings->ng.utf8SafeCut = settings->charset == Charset::kCp437;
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
