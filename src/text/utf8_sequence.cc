#include "text/utf8_sequence.h"

namespace plovix {

namespace {

bool inRange(std::string_view text, size_t pos, unsigned char low, unsigned char high) {
  if (pos >= text.size()) return false;
  unsigned char byte = static_cast<unsigned char>(text[pos]);
  return byte >= low && byte <= high;
}

}  // namespace

size_t utf8SequenceLength(std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  unsigned char lead = static_cast<unsigned char>(text[pos]);
  size_t length;
  // The second byte's range rules out overlong forms, surrogates and code
  // points past U+10FFFF; every later byte is a plain continuation byte.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (!inRange(text, pos + 1, low, high)) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!inRange(text, pos + i, 0x80, 0xBF)) return 0;
  }
  return length;
}

}  // namespace plovix
