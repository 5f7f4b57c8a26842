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
    : bytes_(std::move(bytes)), memory_(bytes_), chunk_(chunk) {}

long StringByteSource::read(unsigned char* buffer, size_t capacity) {
  size_t position = memory_.position();
  if (position >= failFrom_) return -1;
  if (chunk_ != 0) capacity = std::min(capacity, chunk_);
  return memory_.read(buffer, std::min(capacity, failFrom_ - position));
}

}  // namespace plovix
