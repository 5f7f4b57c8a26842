#ifndef PLOVIX_OUTPUT_RENDER_H_
#define PLOVIX_OUTPUT_RENDER_H_

#include <cstddef>
#include <cstring>
#include <string_view>

namespace plovix {

// The writers render an area's lines straight into an output's room
// (OutputLine::room), which was asked for once with the area's largest
// size: each step puts its bytes at a cursor and returns the cursor behind
// them.

// Puts `text` at `at`; returns the end.
inline char* put(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Puts one byte at `at`; returns the end.
inline char* putByte(char* at, char byte) {
  *at = byte;
  return at + 1;
}

// Puts `count` blanks at `at`; returns the end.
inline char* putBlanks(char* at, size_t count) {
  std::memset(at, ' ', count);
  return at + count;
}

// Puts `text` left-aligned in a field of `width`, blanks after it; a longer
// text is put whole. Returns the end.
inline char* putPadded(char* at, std::string_view text, size_t width) {
  at = put(at, text);
  return text.size() < width ? putBlanks(at, width - text.size()) : at;
}

// The room putPadded takes.
inline size_t paddedSize(std::string_view text, size_t width) {
  return text.size() < width ? width : text.size();
}

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_RENDER_H_
