#ifndef PLOVIX_TEXT_CP437_H_
#define PLOVIX_TEXT_CP437_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace plovix {

// The Unicode code point of the glyph a PC screen shows for `byte` in code
// page 437 (control bytes included).
uint16_t cp437CodePoint(unsigned char byte);

// Appends `text` to `out` as UTF-8 glyphs; a tab stays a tab, so no byte of
// `text` can act as a terminal control.
void appendCp437AsUtf8(std::string_view text, std::string* out);

// Appends `text` to `out` so that no byte of it can act as a terminal
// control: control bytes other than the tab, DEL and the bytes 0x80-0x9F
// (an 8-bit terminal's C1 controls) as "?", every other byte unchanged.
void appendCp437Inert(std::string_view text, std::string* out);

}  // namespace plovix

#endif  // PLOVIX_TEXT_CP437_H_
