#ifndef PLOVIX_TESTS_SUPPORT_SCANNER_BUFFER_H_
#define PLOVIX_TESTS_SUPPORT_SCANNER_BUFFER_H_

#include <cstddef>
#include <string>
#include <vector>

namespace plovix {

// What the scanner keeps behind the NUL that follows its last byte.
constexpr size_t kScannerPadding = 80;

// `text` as the scanner's buffer holds it: the text, the NUL, then the
// padding filled with `stale` (after moving unread bytes to the front the
// scanner leaves old bytes there). The vector ends right after the padding,
// so a sanitizer build reports any load past it.
inline std::vector<unsigned char> scannerBuffer(const std::string& text, unsigned char stale) {
  std::vector<unsigned char> bytes(text.begin(), text.end());
  bytes.push_back(0);
  bytes.resize(bytes.size() + kScannerPadding, stale);
  return bytes;
}

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_SCANNER_BUFFER_H_
