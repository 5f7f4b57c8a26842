#ifndef PLOVIX_OUTPUT_RENDER_H_
#define PLOVIX_OUTPUT_RENDER_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>

#include "text/decimal.h"
#include "text/output_line.h"

namespace plovix {

// The writers render an area's lines straight into an output's room
// (OutputLine::room). A line is given once, as a list of pieces: each kind
// of piece knows the room it takes at most and how to put itself, so the
// room asked for and the bytes put can never disagree.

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

// The pieces besides texts and single bytes.

// A number in decimal, right-aligned in `width` columns (a longer one whole).
struct Number {
  int64_t value;
  size_t width = 0;
};

// A text fixed when the program is built, of N bytes: put with a copy of
// a size the compiler knows, a few moves instead of a call.
template <size_t N>
struct Fixed {
  const char* text;
};

// A text left-aligned in `width` columns, blanks after it (a longer one whole).
struct Padded {
  std::string_view text;
  size_t width;
};

inline size_t roomOf(std::string_view text) { return text.size(); }
inline size_t roomOf(char) { return 1; }
inline size_t roomOf(Number number) { return std::max(number.width, kDecimalRoom); }
inline size_t roomOf(Padded padded) { return std::max(padded.text.size(), padded.width); }
template <size_t N>
constexpr size_t roomOf(Fixed<N> /*fixed*/) {
  return N;
}

inline char* putPiece(char* at, std::string_view text) { return put(at, text); }
inline char* putPiece(char* at, char byte) { return putByte(at, byte); }
inline char* putPiece(char* at, Number number) {
  return putDecimal(at, number.value, number.width);
}
template <size_t N>
char* putPiece(char* at, Fixed<N> fixed) {
  std::memcpy(at, fixed.text, N);
  return at + N;
}
inline char* putPiece(char* at, Padded padded) {
  at = put(at, padded.text);
  return padded.text.size() < padded.width ? putBlanks(at, padded.width - padded.text.size()) : at;
}

// How a value is held in a list of pieces: texts as views. A kind of
// piece of its own declares its asPiece, roomOf and putPiece beside it.
inline std::string_view asPiece(const std::string& text) { return text; }
inline std::string_view asPiece(std::string_view text) { return text; }
// A character array is a text the program holds, its last byte the end.
template <size_t N>
Fixed<N - 1> asPiece(const char (&text)[N]) {
  return Fixed<N - 1>{text};
}
inline char asPiece(char byte) { return byte; }
inline Number asPiece(Number number) { return number; }
inline Padded asPiece(Padded padded) { return padded; }

// The room all of `pieces` take at most.
template <typename... Pieces>
size_t roomOfAll(const std::tuple<Pieces...>& pieces) {
  return std::apply([](const auto&... each) { return (size_t{0} + ... + roomOf(each)); }, pieces);
}

// Puts all of `pieces` at `at`, in order; returns the end.
template <typename... Pieces>
char* putAll(char* at, const std::tuple<Pieces...>& pieces) {
  std::apply([&at](const auto&... each) { ((at = putPiece(at, each)), ...); }, pieces);
  return at;
}

// Hands `pieces` to `out` as one piece of output, in room asked for once.
template <typename... Pieces>
void writeAll(OutputLine* out, const std::tuple<Pieces...>& pieces) {
  out->finish(putAll(out->room(roomOfAll(pieces)), pieces));
}

// The pieces `each` as a list for roomOfAll, putAll and writeAll; texts are
// held as views, so the list must not outlive what they view.
template <typename... Each>
auto pieces(const Each&... each) {
  return std::make_tuple(asPiece(each)...);
}

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_RENDER_H_
