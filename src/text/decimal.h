#ifndef PLOVIX_TEXT_DECIMAL_H_
#define PLOVIX_TEXT_DECIMAL_H_

#include <charconv>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace plovix {

// The value of `digits`, ASCII digits only, when the program is built: a
// default's number is written once, as its text.
constexpr size_t decimalValue(std::string_view digits) {
  size_t value = 0;
  for (char digit : digits) value = value * 10 + static_cast<size_t>(digit - '0');
  return value;
}

// Room enough for any number putDecimal writes without blanks.
constexpr size_t kDecimalRoom = 20;

// Puts `number` in decimal at `at`, a minus sign straight before the digits
// of a negative one, no leading zeros, with blanks in front up to `width`
// characters, independent of any locale; returns the end. `at` must have
// room for the larger of `width` and kDecimalRoom.
inline char* putDecimal(char* at, int64_t number, size_t width = 0) {
  char digits[kDecimalRoom + 4];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
  size_t count = static_cast<size_t>(result.ptr - digits);
  for (size_t i = count; i < width; ++i) *at++ = ' ';
  for (size_t i = 0; i < count; ++i) *at++ = digits[i];
  return at;
}

// Appends `number` as putDecimal puts it.
inline void appendDecimalRightAligned(std::string* out, int64_t number, size_t width) {
  char text[kDecimalRoom + 64];
  if (width > kDecimalRoom) {
    out->append(width - kDecimalRoom, ' ');
    width = kDecimalRoom;
  }
  out->append(text, static_cast<size_t>(putDecimal(text, number, width) - text));
}

// Appends `number` in decimal without any blanks.
inline void appendDecimal(std::string* out, int64_t number) {
  appendDecimalRightAligned(out, number, 0);
}

// Appends `number` in decimal with a comma before each group of three
// digits from the right ("9,999,900"), whatever the locale.
inline void appendGroupedDecimal(std::string* out, uint64_t number) {
  char digits[kDecimalRoom];
  std::to_chars_result result = std::to_chars(digits, digits + sizeof digits, number);
  size_t count = static_cast<size_t>(result.ptr - digits);
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && (count - i) % 3 == 0) out->push_back(',');
    out->push_back(digits[i]);
  }
}

// `bytes`, a power of two of at least 1 KiB, in the largest binary unit
// that holds it whole: "16 MiB", "1 GiB".
inline std::string sizeText(uint64_t bytes) {
  static constexpr std::string_view kUnits[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
  size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  std::string text;
  appendDecimal(&text, static_cast<int64_t>(bytes));
  return text.append(" ").append(kUnits[unit]);
}

// `count` and `noun`, the noun with an "s" unless the count is one: "1 area",
// "2 areas".
inline std::string counted(size_t count, std::string_view noun) {
  std::string text;
  appendDecimal(&text, static_cast<int64_t>(count));
  text.append(" ").append(noun);
  if (count != 1) text.push_back('s');
  return text;
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_DECIMAL_H_
