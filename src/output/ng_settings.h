#ifndef PLOVIX_OUTPUT_NG_SETTINGS_H_
#define PLOVIX_OUTPUT_NG_SETTINGS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "output/ng_division.h"
#include "text/decimal.h"

namespace plovix {

// One ngpath line of the settings file: download paths that `pattern`
// matches move to `replacement`.
struct NgPathRule {
  std::string pattern;      // a tag-style pattern: a trailing "*" matches any rest
  std::string replacement;  // the rest of the line as read, trailing blanks and tabs included
};

// One ngtypes line of the settings file: areas whose tag `pattern` matches
// get `types` in the areas file.
struct NgTypesRule {
  std::string pattern;             // a tag pattern, as a Priv line's
  std::vector<std::string> types;  // the known words, as the revival spells them
};

// How the areas file names the areas (callers reach one as KEY.NAME).
enum class NgNaming {
  kNumber,  // the area's number, as the control file has it
  kTag,     // the area's tag, so that a caller's saved area survives renumbering
};

// Descriptions are cut to this many bytes unless ngdescwidth says otherwise:
// the revival's built-in list ("[area] %-20a ... ") leaves 48 of 80 columns.
constexpr std::string_view kDefaultNgDescWidthText = "48";
constexpr size_t kDefaultNgDescriptionWidth = decimalValue(kDefaultNgDescWidthText);
// The widths ngdescwidth may give.
constexpr size_t kMinNgDescriptionWidth = 20;
constexpr size_t kMaxNgDescriptionWidth = 200;

// Where the revival's editor puts uploads unless ngupload says otherwise.
constexpr std::string_view kDefaultNgUpload = "data/files/uncheck/";

// What the revival's area file takes from the settings file.
struct NgSettings {
  std::vector<NgPathRule> pathRules;     // in file order, the first match wins
  std::string upload{kDefaultNgUpload};  // ngupload as read, trailing blanks included
  // The key of the division every area is written into.
  std::string division{kDefaultNgDivisionKey};
  std::string divisionDescription{kDefaultNgDivisionDescription};
  NgNaming naming = NgNaming::kNumber;
  size_t descriptionWidth = kDefaultNgDescriptionWidth;
  std::vector<NgTypesRule> typesRules;  // in file order, the first match wins
  // The descriptions are as written, perhaps UTF-8: a cut keeps a UTF-8
  // character whole. Off where they were converted to code page 437, whose
  // bytes a cut may part anywhere.
  bool utf8SafeCut = true;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_SETTINGS_H_
