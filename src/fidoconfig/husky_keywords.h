#ifndef PLOVIX_FIDOCONFIG_HUSKY_KEYWORDS_H_
#define PLOVIX_FIDOCONFIG_HUSKY_KEYWORDS_H_

#include <string_view>

namespace plovix {

// Whether the library knows `keyword` (in any case) as the start of a
// statement: one of its keywords, or "areafix" or "filefix" followed by
// one. It refuses a configuration with any other.
bool isHuskyKeyword(std::string_view keyword);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_HUSKY_KEYWORDS_H_
