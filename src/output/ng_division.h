#ifndef PLOVIX_OUTPUT_NG_DIVISION_H_
#define PLOVIX_OUTPUT_NG_DIVISION_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/status.h"

namespace plovix {

// The division of the areas file area list that holds Plovix's areas,
// unless the settings name another: its key, a blank and its description,
// as an ngdivision line gives them.
constexpr std::string_view kDefaultNgDivision = "tick Files from the tick feeds";
constexpr std::string_view kDefaultNgDivisionKey =
    kDefaultNgDivision.substr(0, kDefaultNgDivision.find(' '));
constexpr std::string_view kDefaultNgDivisionDescription =
    kDefaultNgDivision.substr(kDefaultNgDivision.find(' ') + 1);

// Longest division key: callers reach an area as KEY.NUMBER, which must stay
// within the 20 characters the revival's area list shows.
constexpr size_t kNgDivisionKeyRoom = 8;

// Whether `key` can name the division: 1 to 8 letters, digits, "_" or
// "-", the first a letter; why not.
Status checkNgDivisionKey(std::string_view key);

// The [[division]] table that makes `key` a division of the areas file
// areas, from its blank line to its last line end; `description` is made
// safe and cut to `width` bytes as an area's description is.
std::string ngDivisionTable(std::string_view key, std::string_view description, size_t width);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_DIVISION_H_
