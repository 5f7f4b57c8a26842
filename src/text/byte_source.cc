/*
 * Hands out a borrowed view piece by piece, position_ never passing its end.
 */
#include "text/byte_source.h"

#include <algorithm>
#include <cstring>

namespace plovix {

Status MemoryByteSource::read(unsigned char* buffer, size_t capacity, size_t* count) {
  *count = std::min(capacity, bytes_.size() - position_);
  // An empty view's data may be null, which memcpy must not get.
  if (*count != 0) std::memcpy(buffer, bytes_.data() + position_, *count);
  position_ += *count;
  return Status();
}

bool MemoryByteSource::rewind() {
  position_ = 0;
  return true;
}

}  // namespace plovix
