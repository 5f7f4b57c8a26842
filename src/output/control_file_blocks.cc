#include "output/control_file_blocks.h"

#include <cstring>

#include "output/control_file_writer.h"
#include "text/byte_classes.h"

namespace plovix {

namespace {

// The first word of a line that opens a block, as the writer writes it.
constexpr std::string_view kKeyword = kFileAreaOpening.substr(0, kFileAreaOpening.size() - 1);

}  // namespace

void ControlFileBlockCounter::add(std::string_view bytes) {
  const char* at = bytes.data();
  const char* end = at + bytes.size();
  while (at < end) {
    if (state_ == State::kRest) {
      // Most of a control file is the rest of its lines: passed over at
      // the speed of the line-feed search.
      const void* lineEnd = std::memchr(at, '\n', static_cast<size_t>(end - at));
      if (lineEnd == nullptr) return;
      at = static_cast<const char*>(lineEnd) + 1;
      state_ = State::kLineStart;
    }
    if (state_ == State::kLineStart) {
      while (at < end && *at != '\n' && isSpaceByte(static_cast<unsigned char>(*at))) ++at;
      if (at == end) return;
      if (*at == '\n') {
        ++at;
        continue;
      }
      state_ = State::kWord;
      matched_ = 0;
    }
    while (at < end && matched_ < kKeyword.size() &&
           foldedByte(*at) == foldedByte(kKeyword[matched_])) {
      ++at;
      ++matched_;
    }
    if (at == end) return;
    // The first word ends here, or it is another word; the rest of the line
    // is passed over from this byte on, a line feed included.
    if (matched_ == kKeyword.size() && isSpaceByte(static_cast<unsigned char>(*at))) ++count_;
    state_ = State::kRest;
  }
}

size_t ControlFileBlockCounter::count() const {
  bool keywordAtEnd = state_ == State::kWord && matched_ == kKeyword.size();
  return count_ + (keywordAtEnd ? 1 : 0);
}

}  // namespace plovix
