#ifndef PLOVIX_OUTPUT_NG_AREA_NAME_H_
#define PLOVIX_OUTPUT_NG_AREA_NAME_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "area/area_definition.h"
#include "output/ng_settings.h"

namespace plovix {

// Longest KEY.NAME of an area: a caller's saved area is kept in 64 bytes
// with its closing zero byte.
constexpr size_t kNgQualifiedNameRoom = 63;

// `tag` as an area name of the revival: every byte its area list cannot show
// or its area prompt cannot take (".", blanks, control bytes, '"', "\") as
// "_", cut to `room` bytes without splitting a well-formed UTF-8 character.
std::string ngTagName(std::string_view tag, size_t room);

// Gives the areas of one run their names in the areas file, in input
// order: the number, or with NgNaming::kTag the tag as ngTagName makes it,
// where a name already given (compared ignoring case, as the revival
// compares) gets "_2", "_3", ... with the name cut further to fit.
class NgAreaNamer {
 public:
  // Names as `settings` say, read at each call; they must outlive the namer.
  explicit NgAreaNamer(const NgSettings* settings) : settings_(settings) {}

  // The name of `area`, the next converted area of the run.
  std::string nameOf(const AreaDefinition& area);

 private:
  std::string uniqueTagName(std::string_view tag);

  const NgSettings* settings_;
  std::unordered_set<std::string> given_;  // folded names given so far
  // Folded base name -> the next suffix number to try for it; every lower
  // one is given already, so a run of equal tags costs no rescans.
  std::unordered_map<std::string, uint64_t> nextSuffix_;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_AREA_NAME_H_
