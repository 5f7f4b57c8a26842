#ifndef PLOVIX_OUTPUT_VERSION_H_
#define PLOVIX_OUTPUT_VERSION_H_

#include <string_view>

// The build gives the version as a string literal (the project's version in
// CMake), so that texts can hold it at compile time.
#ifndef PLOVIX_VERSION
#error "PLOVIX_VERSION must be given by the build"
#endif

namespace plovix {

// The program's version, as --version and the banner tell it.
constexpr std::string_view kVersion = PLOVIX_VERSION;

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_VERSION_H_
