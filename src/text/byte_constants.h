#ifndef PLOVIX_TEXT_BYTE_CONSTANTS_H_
#define PLOVIX_TEXT_BYTE_CONSTANTS_H_

namespace plovix {

// The line end of every input.
constexpr unsigned char kLineFeed = 0x0A;
// Dropped wherever it stands in an input.
constexpr unsigned char kCarriageReturn = 0x0D;
// The old end-of-file mark: dropped as an input's very last byte only.
constexpr unsigned char kCtrlZ = 0x1A;
// The UTF-8 byte-order mark some editors put first in a file; dropped there.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

}  // namespace plovix

#endif  // PLOVIX_TEXT_BYTE_CONSTANTS_H_
