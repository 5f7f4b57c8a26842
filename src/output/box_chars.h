#ifndef PLOVIX_OUTPUT_BOX_CHARS_H_
#define PLOVIX_OUTPUT_BOX_CHARS_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// The code page 437 box-drawing bytes of the console texts and both lists.
namespace box {
constexpr char kDoubleVertical = '\xBA';     // ║
constexpr char kDoubleHorizontal = '\xCD';   // ═
constexpr char kTopLeft = '\xC9';            // ╔
constexpr char kTopRight = '\xBB';           // ╗
constexpr char kBottomLeft = '\xC8';         // ╚
constexpr char kBottomRight = '\xBC';        // ╝
constexpr char kTeeFromLeft = '\xCC';        // ╠
constexpr char kTeeFromRight = '\xB9';       // ╣
constexpr char kColumnStart = '\xD1';        // ╤
constexpr char kColumnEnd = '\xCF';          // ╧
constexpr char kSingleRuleLeft = '\xC7';     // ╟
constexpr char kSingleRuleRight = '\xB6';    // ╢
constexpr char kSingleHorizontal = '\xC4';   // ─
constexpr char kSingleVertical = '\xB3';     // │
constexpr char kSingleCross = '\xC5';        // ┼
constexpr char kSingleColumnEnd = '\xC1';    // ┴
constexpr char kSingleColumnStart = '\xC2';  // ┬
constexpr char kSingleUpLeft = '\xD9';       // ┘
constexpr char kSingleTeeRight = '\xC3';     // ├
constexpr char kStatusTopLeft = '\xD6';      // ╓
constexpr char kStatusTopRight = '\xB7';     // ╖
constexpr char kStatusBottomLeft = '\xD3';   // ╙
constexpr char kStatusBottomRight = '\xBD';  // ╜
}  // namespace box

// Appends `count` copies of `byte` to `line`.
inline void repeat(std::string* line, char byte, size_t count) { line->append(count, byte); }

// Appends blanks to `line` until it is `width` bytes longer than it was at
// `fieldStart`; a longer field gets none.
inline void padTo(std::string* line, size_t fieldStart, size_t width) {
  size_t used = line->size() - fieldStart;
  if (used < width) line->append(width - used, ' ');
}

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_BOX_CHARS_H_
