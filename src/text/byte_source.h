#ifndef PLOVIX_TEXT_BYTE_SOURCE_H_
#define PLOVIX_TEXT_BYTE_SOURCE_H_

#include <cstddef>
#include <string_view>

#include "text/status.h"

namespace plovix {

// Raw bytes of one input, read front to back; the scanner reads through this
// so that an input can be a file, a copy in memory or a test's fake.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to `capacity` bytes into `buffer` and tells how many in
  // `count`, 0 at the end of the input; the failure of a read that failed.
  virtual Status read(unsigned char* buffer, size_t capacity, size_t* count) = 0;

  // Goes back to the first byte; false when the input cannot be positioned.
  virtual bool rewind() = 0;
};

// A ByteSource over bytes that someone else holds in memory; it never fails.
class MemoryByteSource : public ByteSource {
 public:
  // Serves `bytes`, which must outlive the source.
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

  Status read(unsigned char* buffer, size_t capacity, size_t* count) override;
  bool rewind() override;

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_BYTE_SOURCE_H_
