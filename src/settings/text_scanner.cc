#include "settings/text_scanner.h"

#include <cstring>

namespace plovix {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kLineFeed = 0x0A;

}  // namespace

TextScanner::TextScanner(ByteSource* source)
    : source_(source), buffer_(new unsigned char[kBufferSize]) {}

bool TextScanner::isWhitespace(unsigned char byte) {
  return byte == 0x20 || (byte >= 0x09 && byte <= 0x0D);
}

bool TextScanner::prime() {
  if (length_ > position_ || sourceEnded_) return !readError_;
  refill();
  return !readError_;
}

void TextScanner::rewind() {
  ended_ = false;
  failed_ = false;
  readFailedSinceRewind_ = false;
  position_ = 0;
  length_ = 0;
  sourceEnded_ = false;
  if (!source_->rewind()) {
    readError_ = true;
    readFailedSinceRewind_ = true;
    failed_ = true;
    sourceEnded_ = true;
  }
}

// Appends the source's next bytes behind the unread ones; false when none
// came (end of the input, or a failed read, which is remembered).
bool TextScanner::refill() {
  size_t kept = length_ - position_;
  if (kept != 0) std::memmove(buffer_.get(), buffer_.get() + position_, kept);
  position_ = 0;
  length_ = kept;
  if (sourceEnded_) return false;
  long count = source_->read(buffer_.get() + length_, kBufferSize - length_);
  if (count <= 0) {
    if (count < 0) {
      // A failed read ends the scan as the end of the input would.
      readError_ = true;
      readFailedSinceRewind_ = true;
      ended_ = true;
      failed_ = true;
    }
    sourceEnded_ = true;
    return false;
  }
  length_ += static_cast<size_t>(count);
  return true;
}

// The next byte after CR removal, not consumed; kEnd at the end of the input
// or after a failed read.
int TextScanner::peekByte() {
  for (;;) {
    if (position_ == length_ && !refill()) return kEnd;
    unsigned char byte = buffer_[position_];
    if (byte == kCarriageReturn) {
      ++position_;
      continue;
    }
    // A Ctrl-Z counts only when more bytes follow it; as the file's very
    // last byte it is the old end-of-file mark and is dropped.
    if (byte == kCtrlZ && position_ + 1 == length_ && !refill()) {
      position_ = length_;
      return kEnd;
    }
    return byte;
  }
}

bool TextScanner::refuseWhenStopped() {
  if (ended_ || failed_) {
    failed_ = true;
    return true;
  }
  return false;
}

void TextScanner::readWord(std::string* holder, size_t storeLimit) {
  if (refuseWhenStopped()) return;
  int byte = peekByte();
  while (byte != kEnd && isWhitespace(static_cast<unsigned char>(byte))) {
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) {
    ended_ = true;
    failed_ = true;
    return;
  }
  holder->clear();
  bool storing = true;
  while (byte != kEnd && !isWhitespace(static_cast<unsigned char>(byte))) {
    if (byte == 0) storing = false;
    if (storing && holder->size() < storeLimit) holder->push_back(static_cast<char>(byte));
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) ended_ = true;
}

void TextScanner::skipWhitespace() {
  if (refuseWhenStopped()) return;
  int byte = peekByte();
  while (byte != kEnd && isWhitespace(static_cast<unsigned char>(byte))) {
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) ended_ = true;
}

int TextScanner::peekChar() {
  if (refuseWhenStopped()) return kNoChar;
  int byte = peekByte();
  return byte == kEnd ? kNoChar : byte;
}

void TextScanner::readRestOfLine(std::string* holder, size_t room) {
  holder->clear();
  if (refuseWhenStopped()) return;
  int byte = peekByte();
  if (byte == kEnd) {
    ended_ = true;
    failed_ = true;
    return;
  }
  size_t taken = 0;
  bool storing = true;
  while (byte != kEnd && byte != kLineFeed && taken + 1 < room) {
    if (byte == 0) storing = false;
    if (storing) holder->push_back(static_cast<char>(byte));
    ++taken;
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) ended_ = true;
}

}  // namespace plovix
