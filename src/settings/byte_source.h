#ifndef PLOVIX_SETTINGS_BYTE_SOURCE_H_
#define PLOVIX_SETTINGS_BYTE_SOURCE_H_

#include <cstddef>
#include <string>

namespace plovix {

// Raw bytes of one open input, read front to back; the scanners read through
// this so that a test can feed bytes from memory or make reads fail.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to `capacity` bytes into `buffer`; returns the count, 0 at the
  // end of the input, -1 when the read failed.
  virtual long read(unsigned char* buffer, size_t capacity) = 0;

  // Goes back to the first byte; false when the input cannot be positioned.
  virtual bool rewind() = 0;
};

// A ByteSource over bytes held in memory (tests, fuzzing, benchmarks).
class StringByteSource : public ByteSource {
 public:
  // Serves `bytes`; `chunk` caps each read to exercise buffer boundaries.
  explicit StringByteSource(std::string bytes, size_t chunk = 0);

  long read(unsigned char* buffer, size_t capacity) override;
  bool rewind() override;

  // Makes every read from byte `offset` on fail, as a device error would.
  void failFrom(size_t offset) { failFrom_ = offset; }

 private:
  std::string bytes_;
  size_t chunk_;
  size_t position_ = 0;
  size_t failFrom_ = static_cast<size_t>(-1);
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_BYTE_SOURCE_H_
