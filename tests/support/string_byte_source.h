#ifndef PLOVIX_TESTS_SUPPORT_STRING_BYTE_SOURCE_H_
#define PLOVIX_TESTS_SUPPORT_STRING_BYTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <utility>

#include "text/byte_source.h"

namespace plovix {

// A ByteSource that owns its bytes and can cut them into small reads or fail,
// so that the scanner's buffer boundaries and read errors can be reached.
class StringByteSource : public ByteSource {
 public:
  // Serves `bytes`; `chunk` caps each read to exercise buffer boundaries.
  explicit StringByteSource(std::string bytes, size_t chunk = 0)
      : bytes_(std::move(bytes)), chunk_(chunk) {}
  StringByteSource(const StringByteSource&) = delete;
  StringByteSource& operator=(const StringByteSource&) = delete;

  Status read(unsigned char* buffer, size_t capacity, size_t* count) override;
  bool rewind() override;

  // Makes every read from byte `offset` on fail, as a device error would.
  void failFrom(size_t offset) { failFrom_ = offset; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t position_ = 0;  // the count of bytes served since the last rewind
  size_t failFrom_ = static_cast<size_t>(-1);
};

}  // namespace plovix

#endif  // PLOVIX_TESTS_SUPPORT_STRING_BYTE_SOURCE_H_
