#ifndef PLOVIX_OUTPUT_NUMBER_TAG_CODEC_H_
#define PLOVIX_OUTPUT_NUMBER_TAG_CODEC_H_

#include <string>
#include <string_view>

#include "text/byte_classes.h"

namespace plovix {

// How a tag stands in the number file, written and read in this one place.
// The file's reader splits lines at LF and words at the space bytes, so a
// tag holding one of them would come back as another tag or none. Those
// bytes, the other control bytes (C0 and DEL, which an editor mangles) and
// the escape byte itself are written as "%XX", two upper-case hexadecimal
// digits; the empty tag is a lone "%". Every other byte, code page 437 and
// UTF-8 included, stands for itself, so a file of ordinary tags reads as it
// always did.
constexpr char kTagEscape = '%';

// Whether the number file writes `byte` of a tag escaped.
constexpr bool isEscapedTagByte(unsigned char byte) {
  return isSpaceByte(byte) || isControlByte(byte) || byte == static_cast<unsigned char>(kTagEscape);
}

// Appends `tag` as the number file writes it: one word of no space byte.
void appendEncodedTag(std::string_view tag, std::string* out);

// Sets `tag` to the tag the word `word` of the number file stands for: each
// "%XX" of upper-case hexadecimal digits is the byte XX, a lone "%" the
// empty tag; a "%" that starts no such escape (as a file of an older
// program may hold) stands for itself.
void decodeTag(std::string_view word, std::string* tag);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NUMBER_TAG_CODEC_H_
