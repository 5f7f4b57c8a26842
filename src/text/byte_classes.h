#ifndef PLOVIX_TEXT_BYTE_CLASSES_H_
#define PLOVIX_TEXT_BYTE_CLASSES_H_

// The classes of bytes the file formats tell apart, each written once: the
// readers and the checks of every format take them from here.

#include <string>
#include <string_view>

namespace plovix {

// What separates the words of the settings file and of the TTick input,
// and what a number's text may start with: blank, tab, LF, VT, FF, CR.
constexpr bool isSpaceByte(unsigned char byte) {
  return byte == ' ' || (byte >= 0x09 && byte <= 0x0D);
}

// What separates the words of a Husky line, and pads the values of the
// revival's file and of a list line: a blank or a tab.
constexpr bool isBlankOrTab(char byte) { return byte == ' ' || byte == '\t'; }

// The space bytes a line's text can hold, the line ends being no part of
// it: blank, tab, VT, FF. A description of these alone says nothing.
constexpr bool isSpaceInLine(unsigned char byte) {
  return byte == ' ' || byte == '\t' || byte == 0x0B || byte == 0x0C;
}

// What the revival's line reader trims around a line: the space bytes but
// the line feed itself.
constexpr bool isLineTrimByte(char byte) {
  return isSpaceByte(static_cast<unsigned char>(byte)) && byte != '\n';
}

// `text` without the blanks and tabs at its end.
inline std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.back())) text.remove_suffix(1);
  return text;
}

// `text` without the blanks and tabs around it.
inline std::string_view withoutBlanksAround(std::string_view text) {
  while (!text.empty() && isBlankOrTab(text.front())) text.remove_prefix(1);
  return withoutTrailingBlanks(text);
}

// An ASCII digit.
constexpr bool isDigit(char byte) { return byte >= '0' && byte <= '9'; }

// An ASCII letter; code page 437's letters are not.
constexpr bool isAsciiLetter(char byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A control byte a terminal or a TOML reader stumbles over: C0 and DEL.
constexpr bool isControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// `byte` with A to Z taken as a to z, the only letters the formats fold.
constexpr char foldedByte(char byte) {
  return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte + ('a' - 'A')) : byte;
}

// Sets `out` to `text` with the letters A to Z made a to z, the form two
// texts equal under equalsFolded share, reusing its room.
inline void foldLetters(std::string_view text, std::string* out) {
  out->assign(text);
  for (char& c : *out) c = foldedByte(c);
}

// `text` with A to Z taken as a to z.
inline std::string foldedText(std::string_view text) {
  std::string folded;
  foldLetters(text, &folded);
  return folded;
}

}  // namespace plovix

#endif  // PLOVIX_TEXT_BYTE_CLASSES_H_
