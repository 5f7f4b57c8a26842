#ifndef PLOVIX_TESTS_SUPPORT_AREA_LINES_H_
#define PLOVIX_TESTS_SUPPORT_AREA_LINES_H_

#include <string>

namespace plovix {

// `count` TTick Area lines with CR LF, tags AREA0, AREA1, ..., each with a
// folder and a description of its own.
std::string plainAreaLines(int count);

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_AREA_LINES_H_
