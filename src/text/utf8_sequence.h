#ifndef PLOVIX_TEXT_UTF8_SEQUENCE_H_
#define PLOVIX_TEXT_UTF8_SEQUENCE_H_

#include <cstddef>
#include <string_view>

namespace plovix {

// The length (2 to 4) of the well-formed multi-byte UTF-8 sequence that
// starts at `pos` of `text`, or 0 when none does there: overlong forms,
// surrogates, code points past U+10FFFF and sequences cut short are none.
size_t utf8SequenceLength(std::string_view text, size_t pos);

}  // namespace plovix

#endif  // PLOVIX_TEXT_UTF8_SEQUENCE_H_
