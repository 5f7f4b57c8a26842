#ifndef PLOVIX_TEXT_CP437_FROM_UTF8_H_
#define PLOVIX_TEXT_CP437_FROM_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// How the descriptions of a configuration and its echo lists are written:
// code page 437 already (the BBS's own), or UTF-8 to be converted to it.
enum class Charset { kCp437, kUtf8 };

// What a description's conversion met in the characters it kept.
struct Cp437Conversion {
  bool replaced = false;   // a character code page 437 lacks became "?"
  bool multiByte = false;  // a well-formed multi-byte UTF-8 sequence stood there
  size_t used = 0;         // the bytes of the text the characters kept took
};

// Every character, however many bytes it took.
constexpr size_t kAllCharacters = static_cast<size_t>(-1);

// Appends `text` to `out` read as UTF-8, at most `limit` characters of it,
// each as one code page 437 byte: its own byte, a plain quote, dash or
// blank for the typographic ones, "?" for any other; bytes outside a
// well-formed sequence are kept as code page 437 already.
Cp437Conversion appendCp437FromUtf8(std::string_view text, size_t limit, std::string* out);

// Appends the first `limit` characters of `text` to `out` in code page 437:
// under kUtf8 converted as appendCp437FromUtf8 does, under kCp437 the bytes
// as they are (then `multiByte` tells what kUtf8 would have converted).
Cp437Conversion appendInCp437(std::string_view text, Charset charset, size_t limit,
                              std::string* out);

// True when `text` holds a well-formed multi-byte UTF-8 sequence.
bool holdsMultiByteUtf8(std::string_view text);

// How many characters `text` read as UTF-8 holds: each well-formed sequence
// one, every other byte one, as appendCp437FromUtf8 counts them.
size_t utf8CharacterCount(std::string_view text);

}  // namespace plovix

#endif  // PLOVIX_TEXT_CP437_FROM_UTF8_H_
