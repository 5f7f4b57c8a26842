#ifndef PLOVIX_TEXT_BYTE_SOURCE_H_
#define PLOVIX_TEXT_BYTE_SOURCE_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace plovix {

// Raw bytes of one input, read front to back; the scanner reads through this
// so that an input can be a file, a copy in memory or a test's fake.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to `capacity` bytes into `buffer`; returns the count, 0 at the
  // end of the input, -1 when the read failed.
  virtual long read(unsigned char* buffer, size_t capacity) = 0;

  // Goes back to the first byte; false when the input cannot be positioned.
  virtual bool rewind() = 0;
};

// A ByteSource over bytes that someone else holds in memory; it never fails.
class MemoryByteSource : public ByteSource {
 public:
  // Serves `bytes`, which must outlive the source.
  explicit MemoryByteSource(std::string_view bytes) : bytes_(bytes) {}

  long read(unsigned char* buffer, size_t capacity) override;
  bool rewind() override;

  // The count of bytes served since the last rewind.
  size_t position() const { return position_; }

 private:
  std::string_view bytes_;
  size_t position_ = 0;
};

// A ByteSource that owns its bytes and can cut them into small reads or fail
// (tests, fuzzing).
class StringByteSource : public ByteSource {
 public:
  // Serves `bytes`; `chunk` caps each read to exercise buffer boundaries.
  explicit StringByteSource(std::string bytes, size_t chunk = 0);
  StringByteSource(const StringByteSource&) = delete;
  StringByteSource& operator=(const StringByteSource&) = delete;

  long read(unsigned char* buffer, size_t capacity) override;
  bool rewind() override { return memory_.rewind(); }

  // Makes every read from byte `offset` on fail, as a device error would.
  void failFrom(size_t offset) { failFrom_ = offset; }

 private:
  std::string bytes_;
  MemoryByteSource memory_;  // serves bytes_
  size_t chunk_;
  size_t failFrom_ = static_cast<size_t>(-1);
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_BYTE_SOURCE_H_
