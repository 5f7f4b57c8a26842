#ifndef PLOVIX_RUN_SETTINGS_KEYS_H_
#define PLOVIX_RUN_SETTINGS_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "output/ng_settings.h"
#include "output/table_layout.h"
#include "run/area_drop.h"
#include "settings/settings_file.h"

namespace plovix {

// Every key of the settings file, in the order --help lists them; the file
// keys first, in the order of the run's plan.
enum class Key : size_t {
  kTtickCfg,
  kFidoconfig,
  kEchoList,
  kFileAreaCtl,
  kMeccaList,
  kAsciiList,
  kNgAreas,
  kNumberFile,
  kDefaultPriv,
  kBorderCol,
  kTextCol,
  kNrCol,
  kTagCol,
  kDescCol,
  kFirstNr,
  kUploadPath,
  kLineEnd,
  kLanguage,
  kMaxDrop,
  kCharset,
  kTagWidth,
  kSkip,
  kPriv,
  kNgPath,
  kNgUpload,
  kNgDivision,
  kNgName,
  kNgDescWidth,
  kNgTypes,
  kLogFile,
};

// What the lines of a key give the run.
enum class KeyKind {
  kFile,   // the name of a file the run reads or writes; the first line counts
  kFiles,  // the names of files the run reads, one a line; every line counts, in file order
  kValue,  // one value; the first line counts
  kRule,   // any number of lines, each a pattern, perhaps with a value after it
};

// Which of --check's tests a key's value gets beyond its domain.
enum class ValueCheck {
  kNone,
  kLevel,        // an access level: the MECCA list's guard, blanks at its end
  kColour,       // MECCA colour words
  kFirstNumber,  // a whole number within 32 bits
  kAreaTypes,    // the revival's area types
};

// The values a key takes; a value outside is read as the key's fallback.
struct ValueDomain {
  enum class Kind {
    kAny,     // any text
    kChoice,  // one of `choices`, A to Z in any case
    kRange,   // a whole number in ASCII digits (leading zeros allowed) from min to max
  };
  // What around a value is no part of it.
  enum class Trim {
    kSpaceBytes,     // blanks, tabs and the other space bytes
    kBlanksAndTabs,  // blanks and tabs alone: a VT or FF left in the value makes it no value
  };
  Kind kind = Kind::kAny;
  const std::string_view* choices = nullptr;
  size_t choiceCount = 0;
  int64_t min = 0;
  int64_t max = 0;
  Trim trim = Trim::kSpaceBytes;
};

// The choices of the keys that take one word of a few.
inline constexpr std::string_view kLineEndChoices[] = {"crlf", "lf"};
inline constexpr std::string_view kLanguageChoices[] = {"de", "en"};
inline constexpr std::string_view kNgNameChoices[] = {"number", "tag"};
inline constexpr std::string_view kCharsetChoices[] = {"cp437", "utf-8", "utf8"};

constexpr ValueDomain choiceOf(const std::string_view* choices, size_t count,
                               ValueDomain::Trim trim = ValueDomain::Trim::kSpaceBytes) {
  return ValueDomain{ValueDomain::Kind::kChoice, choices, count, 0, 0, trim};
}
constexpr ValueDomain rangeOf(int64_t min, int64_t max,
                              ValueDomain::Trim trim = ValueDomain::Trim::kSpaceBytes) {
  return ValueDomain{ValueDomain::Kind::kRange, nullptr, 0, min, max, trim};
}

// One key of the settings file: the one place of its name, its values, its
// default and its help.
struct SettingsKey {
  Key id;
  std::string_view name;  // as the sysop writes it; lookups fold A to Z
  KeyKind kind;
  // What a run takes when the settings do not give the key (or give a value
  // outside its domain); empty: a file key is then not used, a rule has no
  // line.
  std::string_view fallback;
  // In --help, after the name; empty for a key of choices: the choices.
  std::string_view argument;
  // In --help, before the default; a line feed goes on in the text column.
  std::string_view help;
  // In --help, in brackets, where it is not the fallback; empty: the
  // fallback, or "none" without one.
  std::string_view helpDefault;
  ValueCheck check;
  ValueDomain domain = {};
  // Of a rule: which part of its line is the pattern, and what the rest
  // after a one-word pattern is called in --check's findings.
  PatternKind pattern = PatternKind::kWord;
  std::string_view ruleValue = {};
};

// The one table of the settings keys: the run's settings, its plan, --help
// and --check read it.
inline constexpr SettingsKey kSettingsKeys[] = {
    {Key::kTtickCfg, "ttickcfg", KeyKind::kFile, "ttick.cfg", "NAME", "TTick configuration to read",
     "", ValueCheck::kNone},
    {Key::kFidoconfig, "fidoconfig", KeyKind::kFile, "", "NAME",
     "read Husky's htick configuration instead", "", ValueCheck::kNone},
    {Key::kEchoList, "echolist", KeyKind::kFiles, "", "NAME",
     "file-echo list whose descriptions fill areas\nwithout one; any number of lines", "",
     ValueCheck::kNone},
    {Key::kFileAreaCtl, "fileareactl", KeyKind::kFile, "netfile.ctl", "NAME",
     "file area control file to write", "", ValueCheck::kNone},
    {Key::kMeccaList, "meccalist", KeyKind::kFile, "filearea.mec", "NAME",
     "MECCA area list to write", "", ValueCheck::kNone},
    {Key::kAsciiList, "asciilist", KeyKind::kFile, "CON", "NAME",
     "plain area list, CON is the terminal", "", ValueCheck::kNone},
    {Key::kNgAreas, "ngareas", KeyKind::kFile, "", "NAME", "areas.toml for MaximusNG",
     "none: not written", ValueCheck::kNone},
    {Key::kNumberFile, "numberfile", KeyKind::kFile, "", "NAME",
     "area numbers kept from run to run", "none: from firstnr", ValueCheck::kNone},
    {Key::kDefaultPriv, "defaultpriv", KeyKind::kValue, "Disgrace", "LEVEL",
     "level of areas no Priv line matches", "", ValueCheck::kLevel},
    {Key::kBorderCol, "bordercol", KeyKind::kValue, "black on gray", "COLOUR",
     "MECCA colour of the frame", "", ValueCheck::kColour},
    {Key::kTextCol, "textcol", KeyKind::kValue, "black on gray", "COLOUR",
     "MECCA colour of title and headings", "", ValueCheck::kColour},
    {Key::kNrCol, "nrcol", KeyKind::kValue, "black on gray", "COLOUR",
     "MECCA colour of the area number", "", ValueCheck::kColour},
    {Key::kTagCol, "tagcol", KeyKind::kValue, "black on gray", "COLOUR",
     "MECCA colour of the area tag", "", ValueCheck::kColour},
    {Key::kDescCol, "desccol", KeyKind::kValue, "black on gray", "COLOUR",
     "MECCA colour of the description", "", ValueCheck::kColour},
    {Key::kFirstNr, "firstnr", KeyKind::kValue, "100", "NUMBER", "number of the first area", "",
     ValueCheck::kFirstNumber},
    {Key::kUploadPath, "uploadpath", KeyKind::kValue, "d:\\max\\file\\uncheck", "PATH",
     "Upload line of every control-file block\n", "", ValueCheck::kNone},
    {Key::kLineEnd, "lineend", KeyKind::kValue, "crlf", "",
     "line ends of the control file and the lists", "", ValueCheck::kNone,
     choiceOf(kLineEndChoices, std::size(kLineEndChoices))},
    {Key::kLanguage, "language", KeyKind::kValue, "de", "",
     "language of the console texts and the lists'\nheadings and footer", "", ValueCheck::kNone,
     choiceOf(kLanguageChoices, std::size(kLanguageChoices))},
    {Key::kMaxDrop, "maxdrop", KeyKind::kValue, kDefaultMaxDropText, "N",
     "per cent of the areas a run may drop", "", ValueCheck::kNone, rangeOf(0, kMaxDropOff)},
    {Key::kCharset, "charset", KeyKind::kValue, "cp437", "",
     "how the input and the echo lists are\nwritten; utf-8 is converted to code page 437", "",
     ValueCheck::kNone,
     choiceOf(kCharsetChoices, std::size(kCharsetChoices), ValueDomain::Trim::kBlanksAndTabs)},
    {Key::kTagWidth, "tagwidth", KeyKind::kValue, table::kClassicTagWidthText, "N",
     "width of the lists' tag column", "", ValueCheck::kNone,
     rangeOf(table::kMinTagWidth, table::kMaxTagWidth, ValueDomain::Trim::kBlanksAndTabs)},
    {Key::kSkip,
     "SKIP",
     KeyKind::kRule,
     "",
     "PATTERN",
     "leave out areas whose tag matches",
     "",
     ValueCheck::kNone,
     {},
     PatternKind::kRest},
    {Key::kPriv,
     "Priv",
     KeyKind::kRule,
     "",
     "PATTERN LEVEL",
     "level of matching areas, first match wins",
     "",
     ValueCheck::kLevel,
     {},
     PatternKind::kWord,
     "level"},
    {Key::kNgPath,
     "ngpath",
     KeyKind::kRule,
     "",
     "PATTERN PATH",
     "download path in areas.toml, first match wins",
     "",
     ValueCheck::kNone,
     {},
     PatternKind::kWord,
     "replacement"},
    {Key::kNgUpload, "ngupload", KeyKind::kValue, kDefaultNgUpload, "PATH",
     "upload path in areas.toml", "", ValueCheck::kNone},
    // Read as a rule whose first line counts: its key is one word, the
    // division's description the rest.
    {Key::kNgDivision, "ngdivision", KeyKind::kValue, kDefaultNgDivision, "KEY [TEXT]",
     "division of Plovix's areas in areas.toml\n", "", ValueCheck::kNone},
    {Key::kNgName, "ngname", KeyKind::kValue, "number", "", "names of Plovix's areas in areas.toml",
     "", ValueCheck::kNone, choiceOf(kNgNameChoices, std::size(kNgNameChoices))},
    {Key::kNgDescWidth, "ngdescwidth", KeyKind::kValue, kDefaultNgDescWidthText, "N",
     "bytes of a description in areas.toml", "", ValueCheck::kNone,
     rangeOf(kMinNgDescriptionWidth, kMaxNgDescriptionWidth)},
    {Key::kNgTypes,
     "ngtypes",
     KeyKind::kRule,
     "",
     "PATTERN TYPE...",
     "types of matching areas in areas.toml, first\nmatch wins",
     "",
     ValueCheck::kAreaTypes,
     {},
     PatternKind::kWord,
     "type"},
    {Key::kLogFile, "logfile", KeyKind::kFile, "", "PATH",
     "append one line per run (UTF-8) to PATH", "", ValueCheck::kNone},
};

// The row of `key`.
constexpr const SettingsKey& settingsKey(Key key) {
  return kSettingsKeys[static_cast<size_t>(key)];
}

// The name of `key` as the settings file spells it.
constexpr std::string_view keyName(Key key) { return settingsKey(key).name; }

// The value of `key`, or its fallback where the settings do not give it.
std::string keyValue(SettingsFile* settings, Key key);

// The lines of the rule `key`, in file order, read once per settings file.
const std::vector<TagRule>& keyRules(SettingsFile* settings, Key key);

// The rules of the rule key `key` indexed for first-match lookups of many tags.
const TagRuleIndex& keyIndex(SettingsFile* settings, Key key);

// The row whose name is `word` in any case, or null for a word no lookup knows.
const SettingsKey* findSettingsKey(std::string_view word);

// The --help lines of `key`: "  NAME ARGUMENT", its text from the text
// column on, its range where it has one, and its default in brackets.
std::vector<std::string> keyHelpLines(const SettingsKey& key);

// The place among the choices of the key `key` of `text` (what its domain
// trims around it ignored, A to Z in any case); nullopt for a text that is none of them.
std::optional<size_t> chosenValue(const SettingsKey& key, std::string_view text);

// `text` (what its domain trims around it ignored) as a number of the range of `key`;
// nullopt for anything else.
std::optional<int64_t> rangeValue(const SettingsKey& key, std::string_view text);

// Whether `text` is a value of the domain of `key`.
bool inDomain(const SettingsKey& key, std::string_view text);

// What the domain of `key` allows, as a finding says `value` is not:
// "neither "crlf" nor "lf"", "not a whole number from 20 to 200".
std::string domainText(const SettingsKey& key);

}  // namespace plovix

#endif  // PLOVIX_RUN_SETTINGS_KEYS_H_
