#include "settings/text_scanner.h"

#include <algorithm>
#include <cstring>

#include "settings/byte_classes.h"
#include "settings/byte_runs.h"
#include "settings/text_match.h"

namespace plovix {

TextScanner::TextScanner(ByteSource* source)
    : source_(source), buffer_(new unsigned char[kBufferSize + kPadding]()) {}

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
  markBufferEnd();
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
  markBufferEnd();
  if (sourceEnded_) return false;
  long count = source_->read(buffer_.get() + length_, kBufferSize - length_);
  if (count <= 0) {
    markBufferEnd();  // a failed read may have left bytes there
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
  markBufferEnd();
  return true;
}

// The next byte after CR removal, not consumed; kEnd at the end of the input
// or after a failed read. Inline for the common case of a plain byte.
inline int TextScanner::peekByte() {
  if (position_ < length_) {
    unsigned char byte = buffer_[position_];
    if (kClasses.of[byte] != kCarefulByte || byte == 0) return byte;
  }
  return peekByteSlowly();
}

int TextScanner::peekByteSlowly() {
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

// Moves past the bytes of `byteClass` (and `alsoClass`) in the buffer, up to
// `limit`. Words and rests of lines, the bulk of the input, are passed a
// window at a time; the NUL behind the buffered bytes ends those runs.
void TextScanner::runOver(unsigned char byteClass, unsigned char alsoClass, size_t limit) {
  const unsigned char* bytes = buffer_.get();
  size_t position = position_;
  if (byteClass == kWordByte && alsoClass == kWordByte) {
    position_ = std::min(byte_runs::passWordBytes(bytes, position), limit);
    return;
  }
  if (byteClass == kWordByte && alsoClass == kBlankByte) {
    position_ = byte_runs::passRestBytes(bytes, position, limit);
    return;
  }
  while (position < limit) {
    unsigned char found = kClasses.of[bytes[position]];
    if (found != byteClass && found != alsoClass) break;
    ++position;
  }
  position_ = position;
}

// Passes over whitespace; false when the end of the input came first.
bool TextScanner::passBlanks() {
  for (;;) {
    runOver(kBlankByte, kLineEndByte, length_);
    if (position_ < length_ && kClasses.of[buffer_[position_]] == kWordByte) return true;
    int byte = peekByte();
    if (byte == kEnd) return false;
    if (!isWhitespace(static_cast<unsigned char>(byte))) return true;
    ++position_;
  }
}

void TextScanner::readWord(std::string* holder, size_t storeLimit) {
  if (refuseWhenStopped()) return;
  if (!passBlanks()) {
    ended_ = true;
    failed_ = true;
    return;
  }
  holder->clear();
  storeWord(holder, storeLimit);
}

// Reads the word that starts at the current byte into `holder`, at most
// `storeLimit` bytes of it and nothing after a NUL.
void TextScanner::storeWord(std::string* holder, size_t storeLimit) {
  bool storing = true;
  for (;;) {
    size_t start = position_;
    runOver(kWordByte, kWordByte, length_);
    if (storing && holder->size() < storeLimit) {
      size_t count = std::min(position_ - start, storeLimit - holder->size());
      holder->append(reinterpret_cast<const char*>(buffer_.get() + start), count);
    }
    int byte = peekByte();
    if (byte == kEnd) {
      ended_ = true;
      return;
    }
    if (isWhitespace(static_cast<unsigned char>(byte))) return;
    if (byte == 0) storing = false;
    if (storing && holder->size() < storeLimit) holder->push_back(static_cast<char>(byte));
    ++position_;
  }
}

// Reads the next word as readWord would and returns what `test` says of it;
// a plain word that lies wholly in the buffer is tested in place.
template <typename Test>
bool TextScanner::readWordTested(size_t storeLimit, Test test) {
  if (refuseWhenStopped()) return false;
  if (!passBlanks()) {
    ended_ = true;
    failed_ = true;
    return false;
  }
  size_t start = position_;
  runOver(kWordByte, kWordByte, length_);
  if (position_ < length_ && kClasses.of[buffer_[position_]] != kCarefulByte) {
    return test(std::string_view(reinterpret_cast<const char*>(buffer_.get() + start),
                                 position_ - start));
  }
  position_ = start;
  spare_.clear();
  storeWord(&spare_, storeLimit);
  return test(spare_);
}

bool TextScanner::readWordMatching(std::string_view key) {
  // One byte more than the key tells a longer word apart without holding it.
  return readWordTested(key.size() + 1,
                        [key](std::string_view word) { return equalsFolded(word, key); });
}

bool TextScanner::readPatternMatching(std::string_view tag) {
  return readWordTested(kWhole,
                        [tag](std::string_view pattern) { return patternMatches(pattern, tag); });
}

void TextScanner::skipWhitespace() {
  if (refuseWhenStopped()) return;
  if (!passBlanks()) ended_ = true;
}

int TextScanner::peekChar() {
  if (refuseWhenStopped()) return kNoChar;
  int byte = peekByte();
  return byte == kEnd ? kNoChar : byte;
}

void TextScanner::readRestOfLine(std::string* holder, size_t room) {
  holder->clear();
  readRest(holder, room);
}

void TextScanner::skipRestOfLine(size_t room) { readRest(nullptr, room); }

// Passes over a line end that lies within the next `budget` buffered bytes;
// false when there is none, and the careful byte-by-byte path must decide.
bool TextScanner::jumpToLineEnd(size_t budget) {
  size_t limit = position_ + std::min(budget, length_ - position_);
  size_t lineEnd = byte_runs::findLineFeed(buffer_.get(), position_, limit);
  if (lineEnd == limit) return false;
  // Whatever stands before the line end fits the budget, CRs included, and
  // cannot be a final Ctrl-Z; a passed-over text needs no closer look.
  position_ = lineEnd;
  return true;
}

// Reads at most `room` - 1 characters up to the line end into `holder`, or
// only passes over them when `holder` is null.
void TextScanner::readRest(std::string* holder, size_t room) {
  if (refuseWhenStopped()) return;
  int byte = peekByte();
  if (byte == kEnd) {
    ended_ = true;
    failed_ = true;
    return;
  }
  size_t budget = room > 0 ? room - 1 : 0;
  if (holder == nullptr && jumpToLineEnd(budget)) return;
  bool storing = holder != nullptr;
  while (budget > 0) {
    size_t start = position_;
    runOver(kWordByte, kBlankByte, position_ + std::min(budget, length_ - position_));
    if (storing) {
      holder->append(reinterpret_cast<const char*>(buffer_.get() + start), position_ - start);
    }
    budget -= position_ - start;
    byte = peekByte();
    if (byte == kEnd || byte == kLineFeed || budget == 0) break;
    if (byte == 0) storing = false;
    if (storing) holder->push_back(static_cast<char>(byte));
    --budget;
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) ended_ = true;
}

}  // namespace plovix
