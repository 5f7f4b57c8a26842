/*
 * Serves the owned string in pieces, failing from a chosen offset on.
 */
#include "support/string_byte_source.h"

#include <algorithm>
#include <cstring>

namespace plovix {

Status StringByteSource::read(unsigned char* buffer, size_t capacity, size_t* count) {
  *count = 0;
  // Tested before the end of the bytes, and it keeps the subtraction below from wrapping:
  // position_ is under failFrom_ there.
  if (position_ >= failFrom_) return Status::failure("Input/output error");
  if (chunk_ != 0) capacity = std::min(capacity, chunk_);
  *count = std::min({capacity, failFrom_ - position_, bytes_.size() - position_});
  if (*count != 0) std::memcpy(buffer, bytes_.data() + position_, *count);
  position_ += *count;
  return Status();
}

bool StringByteSource::rewind() {
  position_ = 0;
  return true;
}

}  // namespace plovix
