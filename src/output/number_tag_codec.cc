/*
 * Turns a tag into one word of the number file and back, byte by byte. Encoding appends to what
 * the target holds, while decoding replaces it.
 */
#include "output/number_tag_codec.h"

#include <optional>

namespace plovix {

namespace {

constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The value of `c` as one of the digits the writer writes.
std::optional<int> upperHexValue(char c) {
  // Lower-case digits give no value, so "%2f" decodes as the three bytes it is.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace

void appendEncodedTag(std::string_view tag, std::string* out) {
  if (tag.empty()) {
    out->push_back(kTagEscape);
    return;
  }
  for (char c : tag) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (!isEscapedTagByte(byte)) {
      out->push_back(c);
      continue;
    }
    out->push_back(kTagEscape);
    out->push_back(kUpperHexDigits[byte >> 4]);
    out->push_back(kUpperHexDigits[byte & 0x0F]);
  }
}

void decodeTag(std::string_view word, std::string* tag) {
  tag->clear();
  if (word.size() == 1 && word[0] == kTagEscape) return;
  for (size_t i = 0; i < word.size(); ++i) {
    std::optional<int> high;
    std::optional<int> low;
    // Both digits must lie inside the word: a "%2" at its end stays two plain bytes.
    if (word[i] == kTagEscape && i + 2 < word.size()) {
      high = upperHexValue(word[i + 1]);
      low = upperHexValue(word[i + 2]);
    }
    if (high && low) {
      // "%25" gives 2 * 16 + 5 = 37, the escape byte itself, which is not read again as the start
      // of an escape.
      tag->push_back(static_cast<char>(*high * 16 + *low));
      i += 2;
    } else {
      tag->push_back(word[i]);
    }
  }
}

}  // namespace plovix
