#ifndef PLOVIX_OUTPUT_NG_DIVISION_H_
#define PLOVIX_OUTPUT_NG_DIVISION_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// The division of the revival's file area list that holds Plovix's areas,
// unless the settings name another.
constexpr std::string_view kDefaultNgDivisionKey = "tick";
constexpr std::string_view kDefaultNgDivisionDescription = "Files from the tick feeds";

// Longest division key: callers reach an area as KEY.NUMBER, which must stay
// within the 20 characters the revival's area list shows.
constexpr size_t kNgDivisionKeyRoom = 8;

// Why `key` cannot name the division (empty when it can): 1 to 8 letters,
// digits, "_" or "-", the first a letter.
std::string ngDivisionKeyProblem(std::string_view key);

// The [[division]] table that makes `key` a division of the revival's file
// areas, from its blank line to its last line end; `description` is made
// safe and cut to `width` bytes as an area's description is.
std::string ngDivisionTable(std::string_view key, std::string_view description, size_t width);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NG_DIVISION_H_
