#ifndef PLOVIX_FUZZ_TOML_CHECKS_H_
#define PLOVIX_FUZZ_TOML_CHECKS_H_

#include <string_view>
#include <vector>

#include "fuzz/output_checks.h"
#include "output/ng_settings.h"

namespace plovix {

// Checks the revival's areas file of one conversion against the areas the
// other outputs show: one table per area with its number, in their order,
// except areas whose paths the revival would refuse; every line one the
// revival can parse, every value a well-formed basic string, every area in
// the division of `ng`, every name one a caller can select and given once,
// every description within the width of `ng` with no display code left for
// the revival to act on, every types word one the revival knows.
void checkTomlFile(std::string_view bytes, const std::vector<ShownArea>& areas,
                   const NgSettings& ng);

}  // namespace plovix

#endif  // PLOVIX_FUZZ_TOML_CHECKS_H_
