#ifndef PLOVIX_FUZZ_REFERENCE_NG_H_
#define PLOVIX_FUZZ_REFERENCE_NG_H_

#include <string>
#include <string_view>
#include <vector>

#include "fuzz/reference_model.h"

namespace plovix {

// One area's name, description and types line in the areas file.
struct ReferenceNgArea {
  std::string name;
  std::string description;  // as the revival reads it back, before TOML escaping
  std::string typesLine;    // the whole line, without its line end
};

// The names, descriptions and types of `areas` in the areas file of the
// division `division` under the ngname, ngdescwidth and ngtypes lines of
// `settingsBytes`, straight from the documented rules: a second, plain
// reading for the program to be compared with.
std::vector<ReferenceNgArea> referenceNgAreas(std::string_view settingsBytes,
                                              const std::vector<ReferenceArea>& areas,
                                              std::string_view division);

}  // namespace plovix

#endif  // PLOVIX_FUZZ_REFERENCE_NG_H_
