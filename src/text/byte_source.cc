#include "text/byte_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace plovix {

long MemoryByteSource::read(unsigned char* buffer, size_t capacity) {
  size_t count = std::min(capacity, bytes_.size() - position_);
  if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

bool MemoryByteSource::rewind() {
  position_ = 0;
  return true;
}

StringByteSource::StringByteSource(std::string bytes, size_t chunk)
    : bytes_(std::move(bytes)), chunk_(chunk) {}

long StringByteSource::read(unsigned char* buffer, size_t capacity) {
  if (position_ >= failFrom_) return -1;
  size_t count = std::min(capacity, bytes_.size() - position_);
  if (chunk_ != 0) count = std::min(count, chunk_);
  if (failFrom_ > position_) count = std::min(count, failFrom_ - position_);
  if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

bool StringByteSource::rewind() {
  position_ = 0;
  return true;
}

}  // namespace plovix
