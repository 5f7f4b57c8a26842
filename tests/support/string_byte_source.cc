/*
 * Serves a string in pieces, with an optional failure point.
 */
#include "support/string_byte_source.h"

#include <algorithm>
#include <cstring>

namespace plovix {

long StringByteSource::read(unsigned char* buffer, size_t capacity) {
  if (position_ >= failFrom_) return -1;
  if (chunk_ != 0) capacity = std::min(capacity, chunk_);
  // With failFrom_ 10 and position_ 8, at most 2 bytes are served; the next read fails.
  size_t count = std::min({capacity, failFrom_ - position_, bytes_.size() - position_});
  if (count != 0) std::memcpy(buffer, bytes_.data() + position_, count);
  position_ += count;
  return static_cast<long>(count);
}

bool StringByteSource::rewind() {
  position_ = 0;
  return true;
}

}  // namespace plovix
