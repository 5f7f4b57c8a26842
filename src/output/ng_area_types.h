#ifndef PLOVIX_OUTPUT_NG_AREA_TYPES_H_
#define PLOVIX_OUTPUT_NG_AREA_TYPES_H_

#include <string>
#include <string_view>
#include <vector>

namespace plovix {

// The `types` words of an area that the revival's runtime acts on, spelled
// as it spells them.
constexpr std::string_view kNgAreaTypes[] = {
    "Slow",     "Staged",   "NoNew",    "CD",        "Hidden", "DateAuto", "DateManual",
    "DateList", "FreeTime", "FreeSize", "FreeBytes", "Free",   "NoIndex"};

// The area type `word` names in any letter case, as the revival spells it;
// empty when it names none.
std::string_view ngAreaType(std::string_view word);

// The words of `text` (separated by blanks and tabs) that name area types,
// in their order, spelled as the revival spells them, a word given twice
// kept twice; the others are added to `unknown` when it is given.
std::vector<std::string> ngAreaTypes(std::string_view text,
                                     std::vector<std::string>* unknown = nullptr);

// Appends the line `types = [...]` of `types`, its line end included.
void appendNgTypesLine(const std::vector<std::string>& types, std::string* out);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_AREA_TYPES_H_
