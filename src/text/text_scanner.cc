#include "text/text_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "text/byte_classes.h"
#include "text/byte_constants.h"
#include "text/eight_bytes.h"
#include "text/text_match.h"

namespace plovix {

TextScanner::TextScanner(ByteSource* source)
    : source_(source), buffer_(new unsigned char[kBufferSize]) {}

bool TextScanner::isWhitespace(unsigned char byte) { return isSpaceByte(byte); }

namespace {

// Bytes that peekByte hands on as they are wherever they stand: everything
// but CR (dropped), a Ctrl-Z (dropped as the last byte) and NUL (ends the
// stored text). Runs of them are taken straight from the buffer.
bool isPlain(unsigned char byte) { return byte != kCarriageReturn && byte != kCtrlZ && byte != 0; }

// The first position in [from, to) of a byte below `limit` (at most 0x80),
// or `to`.
size_t findBelow(const unsigned char* data, size_t from, size_t to, unsigned char limit) {
  for (; from + 8 <= to; from += 8) {
    uint64_t marks = marksBelow(loadEight(data + from), limit);
    if (marks != 0) return from + firstMarked(marks);
  }
  while (from < to && data[from] >= limit) ++from;
  return from;
}

// The first position from `from` on that is not one of a run of blanks
// eight long: runs of blanks that align columns pass eight at a time.
size_t passEightBlanks(const unsigned char* data, size_t from, size_t to) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020u;
  for (uint64_t eight; from + 8 <= to; from += 8) {
    std::memcpy(&eight, data + from, sizeof eight);
    if (eight != kEightBlanks) break;
  }
  return from;
}

// The end of the run of word bytes (plain, not whitespace) from `from`.
size_t wordRunEnd(const unsigned char* data, size_t from, size_t to) {
  for (;;) {
    // Every byte that ends a word is 0x20 or below.
    from = findBelow(data, from, to, 0x21);
    if (from == to || !isPlain(data[from]) || TextScanner::isWhitespace(data[from])) return from;
    ++from;
  }
}

// The end of the run of plain bytes other than the line end from `from`.
size_t restRunEnd(const unsigned char* data, size_t from, size_t to) {
  for (;;) {
    // Every byte that ends the run is below 0x20.
    from = findBelow(data, from, to, 0x20);
    if (from == to || !isPlain(data[from]) || data[from] == kLineFeed) return from;
    ++from;
  }
}

// How many of the `count` bytes at `at` start a UTF-8 character: every
// byte but a continuation byte.
size_t leadBytes(const unsigned char* at, size_t count) {
  size_t lead = 0;
  for (size_t i = 0; i < count; ++i) lead += (at[i] & 0xC0) != 0x80 ? 1 : 0;
  return lead;
}

}  // namespace

bool TextScanner::prime() {
  if (atSourceStart_) dropByteOrderMark();
  if (length_ == 0 && !sourceEnded_) refill();
  return !readError_;
}

void TextScanner::rewind() {
  ended_ = false;
  failed_ = false;
  position_ = 0;
  length_ = 0;
  lineFeeds_ = 0;
  atSourceStart_ = true;
  sourceEnded_ = false;
  readFailPending_ = false;
  if (!source_->rewind()) {
    ended_ = true;
    failed_ = true;
    sourceEnded_ = true;
  }
}

bool TextScanner::refill() {
  size_t kept = length_ - position_;
  if (kept != 0) std::memmove(buffer_.get(), buffer_.get() + position_, kept);
  position_ = 0;
  length_ = kept;
  if (sourceEnded_) return false;
  size_t count = 0;
  Status read = readFailPending_
                    ? Status::failure("read failed")
                    : source_->read(buffer_.get() + length_, kBufferSize - length_, &count);
  readFailPending_ = false;
  if (!read.ok() || count == 0) {
    if (!read.ok()) {
      // A failed read ends the scan as the end of the input would.
      readError_ = true;
      ended_ = true;
      failed_ = true;
    }
    sourceEnded_ = true;
    return false;
  }
  length_ += count;
  return true;
}

// A failure here is kept back until the scan reaches the bytes that came
// before it, so that looking for the mark moves no failure earlier.
bool TextScanner::readAhead() {
  size_t count = 0;
  Status read = source_->read(buffer_.get() + length_, kBufferSize - length_, &count);
  if (read.ok() && count > 0) {
    length_ += count;
    return true;
  }
  if (!read.ok()) {
    readFailPending_ = true;
  } else {
    sourceEnded_ = true;
  }
  return false;
}

// A source may hand out its bytes one at a time, so the mark is gathered
// over as many reads as it takes, and only while the bytes so far agree.
void TextScanner::dropByteOrderMark() {
  atSourceStart_ = false;
  size_t matched = 0;
  while (matched < sizeof kByteOrderMark) {
    if (position_ + matched == length_) {
      if (sourceEnded_ || readFailPending_ || !readAhead()) return;
      continue;
    }
    if (buffer_[position_ + matched] != kByteOrderMark[matched]) return;
    ++matched;
  }
  position_ += matched;
}

int TextScanner::peekByte() {
  if (atSourceStart_) dropByteOrderMark();
  for (;;) {
    if (position_ == length_ && !refill()) return kEnd;
    unsigned char byte = buffer_[position_];
    if (byte == kCarriageReturn) {
      ++position_;
      continue;
    }
    // A Ctrl-Z counts only when more bytes follow it; as the input's very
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

bool TextScanner::passBlanks() {
  for (;;) {
    position_ = passEightBlanks(buffer_.get(), position_, length_);
    // CRs among the blanks are dropped anyway: they pass with them.
    while (position_ < length_ && isWhitespace(buffer_[position_])) {
      if (buffer_[position_] == kLineFeed) ++lineFeeds_;
      ++position_;
    }
    // Mostly the next word stands in the buffer; only a Ctrl-Z there (the
    // end mark, or not) and the buffer's end need peekByte's decision.
    if (position_ < length_ && buffer_[position_] != kCtrlZ) return true;
    int byte = peekByte();
    if (byte == kEnd) return false;
    if (!isWhitespace(static_cast<unsigned char>(byte))) return true;
    if (byte == kLineFeed) ++lineFeeds_;
    ++position_;
  }
}

bool TextScanner::passLineBlanks() {
  for (;;) {
    position_ = passEightBlanks(buffer_.get(), position_, length_);
    while (position_ < length_ && isWhitespace(buffer_[position_]) &&
           buffer_[position_] != kLineFeed) {
      ++position_;
    }
    if (position_ < length_ && buffer_[position_] != kCtrlZ) {
      return buffer_[position_] != kLineFeed;
    }
    int byte = peekByte();
    if (byte == kEnd || byte == kLineFeed) return false;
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

void TextScanner::storeWord(std::string* holder, size_t storeLimit) {
  bool storing = true;
  for (;;) {
    size_t start = position_;
    position_ = wordRunEnd(buffer_.get(), position_, length_);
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

bool TextScanner::readWordMatching(std::string_view key) {
  if (refuseWhenStopped()) return false;
  if (!passBlanks()) {
    ended_ = true;
    failed_ = true;
    return false;
  }
  // A word that stands whole in the buffer, ended by a blank, is compared
  // where it is; one that a dropped byte (a CR goes and the word goes on
  // behind it), a NUL or the buffer's end cuts into is read as any word is,
  // and one byte more than the key tells a longer word apart without
  // holding it.
  size_t start = position_;
  size_t end = wordRunEnd(buffer_.get(), start, length_);
  if (end < length_ && isWhitespace(buffer_[end]) && buffer_[end] != kCarriageReturn) {
    position_ = end;
    return equalsFolded(
        std::string_view(reinterpret_cast<const char*>(buffer_.get() + start), end - start), key);
  }
  spare_.clear();
  storeWord(&spare_, key.size() + 1);
  return equalsFolded(spare_, key);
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

void TextScanner::readWordOnLine(std::string* holder, size_t storeLimit) {
  holder->clear();
  if (refuseWhenStopped()) return;
  if (passLineBlanks()) {
    storeWord(holder, storeLimit);
  } else if (peekByte() == kEnd) {
    ended_ = true;
    failed_ = true;
  }
}

void TextScanner::skipBlanksOnLine() {
  if (refuseWhenStopped()) return;
  if (!passLineBlanks() && peekByte() == kEnd) ended_ = true;
}

size_t TextScanner::passRestOfLine(std::string* kept, size_t room, size_t* lead) {
  size_t count = 0;
  if (lead != nullptr) *lead = 0;
  if (kept != nullptr) {
    kept->clear();
    count = readRest(kept, room);
    // Stopped at the end of the input: nothing is left to pass.
    if (ended_ || failed_) return count;
  }
  return count + readRest(nullptr, kWhole, lead);
}

size_t TextScanner::readRest(std::string* holder, size_t room, size_t* lead) {
  if (refuseWhenStopped()) return 0;
  int byte = peekByte();
  if (byte == kEnd) {
    ended_ = true;
    failed_ = true;
    return 0;
  }
  const size_t full = room > 0 ? room - 1 : 0;
  size_t budget = full;
  bool storing = holder != nullptr;
  // The byte after the last one taken is always looked at, so a rest that
  // reaches the end of the input sets `ended` even when it fills the room.
  while (budget > 0 && byte != kEnd && byte != kLineFeed) {
    size_t start = position_;
    size_t limit = position_ + std::min(budget, length_ - position_);
    position_ = restRunEnd(buffer_.get(), position_, limit);
    if (lead != nullptr) *lead += leadBytes(buffer_.get() + start, position_ - start);
    if (storing) {
      holder->append(reinterpret_cast<const char*>(buffer_.get() + start), position_ - start);
    }
    budget -= position_ - start;
    byte = peekByte();
    if (budget == 0 || byte == kEnd || byte == kLineFeed) break;
    if (byte == 0) storing = false;
    if (lead != nullptr && (byte & 0xC0) != 0x80) ++*lead;
    if (storing) holder->push_back(static_cast<char>(byte));
    --budget;
    ++position_;
    byte = peekByte();
  }
  if (byte == kEnd) ended_ = true;
  return full - budget;
}

}  // namespace plovix
