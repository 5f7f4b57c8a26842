#ifndef PLOVIX_CHECK_COLOUR_WORDS_H_
#define PLOVIX_CHECK_COLOUR_WORDS_H_

#include <string_view>

namespace plovix {

// Whether `word` is one of the words MECCA reads inside a colour token: a
// colour name, "on", "blink", "bright" or "steady"; letters A to Z folded.
bool isColourWord(std::string_view word);

// The colour word `word` was most likely meant to be, or empty when none is
// close.
std::string_view nearestColourWord(std::string_view word);

}  // namespace plovix

#endif  // PLOVIX_CHECK_COLOUR_WORDS_H_
