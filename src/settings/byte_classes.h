#ifndef PLOVIX_SETTINGS_BYTE_CLASSES_H_
#define PLOVIX_SETTINGS_BYTE_CLASSES_H_

#include <initializer_list>

namespace plovix {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kLineFeed = 0x0A;

// How the scanner's fast loops treat each byte: most bytes are plain word or
// line bytes; CR, NUL and Ctrl-Z need the careful one-byte path.
enum ByteClass : unsigned char { kWordByte, kBlankByte, kLineEndByte, kCarefulByte };

// The class of every byte value.
struct ByteClasses {
  unsigned char of[256];
  constexpr ByteClasses() : of() {
    for (int b = 0; b < 256; ++b) of[b] = kWordByte;
    for (int b : {0x20, 0x09, 0x0B, 0x0C}) of[b] = kBlankByte;
    of[kLineFeed] = kLineEndByte;
    for (int b : {0x00, 0x0D, 0x1A}) of[b] = kCarefulByte;
  }
};
inline constexpr ByteClasses kClasses;

// The bytes a run of whitespace between two words may hold in the fast
// loops: blanks, line ends and CRs (CRs are dropped, so inside whitespace
// they change nothing).
struct PassableBytes {
  bool of[256];
  constexpr PassableBytes() : of() {
    for (int b : {0x20, 0x09, 0x0A, 0x0B, 0x0C, 0x0D}) of[b] = true;
  }
};
inline constexpr PassableBytes kPassable;

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_BYTE_CLASSES_H_
