#ifndef PLOVIX_OUTPUT_NG_PATH_H_
#define PLOVIX_OUTPUT_NG_PATH_H_

#include <string>
#include <string_view>
#include <vector>

#include "output/ng_settings.h"

namespace plovix {

// `path` with every "\" turned into "/" and a "/" at its end; empty stays empty.
std::string ngDirectory(std::string_view path);

// Sets `out` to `path` as a directory of the revival, reusing its room:
// moved by the first rule of `rules` whose pattern matches it, then in
// ngDirectory's form; empty stays empty.
void assignNgPath(std::string_view path, const std::vector<NgPathRule>& rules, std::string* out);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_PATH_H_
