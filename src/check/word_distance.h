#ifndef PLOVIX_CHECK_WORD_DISTANCE_H_
#define PLOVIX_CHECK_WORD_DISTANCE_H_

#include <cstddef>
#include <string_view>

namespace plovix {

// Edits (insert, delete, change, swap of neighbours) from `a` to `b`, the
// letters A to Z folded.
size_t editDistance(std::string_view a, std::string_view b);

}  // namespace plovix

#endif  // PLOVIX_CHECK_WORD_DISTANCE_H_
