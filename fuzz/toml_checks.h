#ifndef PLOVIX_FUZZ_TOML_CHECKS_H_
#define PLOVIX_FUZZ_TOML_CHECKS_H_

#include <string_view>
#include <vector>

#include "fuzz/output_checks.h"

namespace plovix {

// Checks the revival's areas file of one conversion against the areas the
// other outputs show: one table per area with its number, in their order,
// except areas whose paths the revival would refuse; every line one the
// revival can parse, every value a well-formed basic string, every area in
// the division `division`, and every description at most 71 bytes with no
// display code left for the revival to act on.
void checkTomlFile(std::string_view bytes, const std::vector<ShownArea>& areas,
                   std::string_view division);

}  // namespace plovix

#endif  // PLOVIX_FUZZ_TOML_CHECKS_H_
