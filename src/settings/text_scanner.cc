#include "settings/text_scanner.h"

#include <algorithm>
#include <cstring>

#include "settings/text_match.h"

namespace plovix {

namespace {

constexpr unsigned char kCarriageReturn = 0x0D;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr unsigned char kLineFeed = 0x0A;

// How the fast loops treat each byte: most bytes are plain word or line
// bytes; CR, NUL and Ctrl-Z need the careful one-byte path.
enum ByteClass : unsigned char { kWordByte, kBlankByte, kLineEndByte, kCarefulByte };

struct ByteClasses {
  unsigned char of[256];
  constexpr ByteClasses() : of() {
    for (int b = 0; b < 256; ++b) of[b] = kWordByte;
    for (int b : {0x20, 0x09, 0x0B, 0x0C}) of[b] = kBlankByte;
    of[kLineFeed] = kLineEndByte;
    for (int b : {0x00, 0x0D, 0x1A}) of[b] = kCarefulByte;
  }
};
constexpr ByteClasses kClasses;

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
// `limit`; kept in locals so the loop runs in registers.
void TextScanner::runOver(unsigned char byteClass, unsigned char alsoClass, size_t limit) {
  const unsigned char* bytes = buffer_.get();
  size_t position = position_;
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

bool TextScanner::nextLineKeyMatches(std::string_view key, size_t room, bool skipAfterWord) {
  bool found = false;
  do {
    if (!skipAfterWord) passLinesNotStartingLike(key, room);
    if (!quickLineStep(key, room, skipAfterWord, &found)) {
      skipRestOfLine(room);
      found = readWordMatching(key);
      if (skipAfterWord) skipWhitespace();
    }
  } while (!found && !failed_);
  return found;
}

// Passes over whole lines whose first byte is a word byte other than the
// key's first letter: their first word cannot be the key, and when the line
// ends within the room its rest is passed over whole. Stops on the line end
// before the first line it cannot rule out; that state is the one after
// passing the rest of the line before it.
void TextScanner::passLinesNotStartingLike(std::string_view key, size_t room) {
  if (ended_ || failed_ || room == 0 || key.empty()) return;
  const unsigned char* bytes = buffer_.get();
  unsigned char first = static_cast<unsigned char>(key[0]);
  unsigned char firstOther = first;
  if (first >= 'a' && first <= 'z') firstOther = static_cast<unsigned char>(first - 'a' + 'A');
  if (first >= 'A' && first <= 'Z') firstOther = static_cast<unsigned char>(first - 'A' + 'a');
  size_t position = position_;
  for (;;) {
    const void* found = std::memchr(bytes + position, kLineFeed,
                                    std::min(room - 1, length_ - position));
    if (found == nullptr) return;
    size_t lineEnd = static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
    size_t next = lineEnd + 1;
    if (next >= length_ || kClasses.of[bytes[next]] != kWordByte || bytes[next] == first ||
        bytes[next] == firstOther) {
      position_ = lineEnd;
      return;
    }
    // The rest after that line's first word starts past `next`, so a line
    // end within the room from `next` is within the room from there too.
    position = next;
  }
}

// One line step for a plain line that lies wholly in the buffer: the rest of
// the line passed over, the next word compared in place and, if asked, the
// whitespace after it passed over. False, with nothing consumed, for any
// line that needs a closer look (a careful byte, the buffer's end).
bool TextScanner::quickLineStep(std::string_view key, size_t room, bool skipAfterWord,
                                bool* found) {
  if (ended_ || failed_ || room == 0) return false;
  const unsigned char* bytes = buffer_.get();
  size_t position = position_;
  const void* lineEnd = std::memchr(bytes + position, kLineFeed,
                                    std::min(room - 1, length_ - position));
  if (lineEnd == nullptr) return false;
  position = static_cast<size_t>(static_cast<const unsigned char*>(lineEnd) - bytes);
  position = passQuickBlanks(position);
  if (position == length_ || kClasses.of[bytes[position]] != kWordByte) return false;
  size_t start = position;
  while (position < length_ && kClasses.of[bytes[position]] == kWordByte) ++position;
  if (position == length_) return false;
  // A CR right before the line end only ends the word; any other careful
  // byte could join the word or end the input.
  if (kClasses.of[bytes[position]] == kCarefulByte &&
      !(bytes[position] == kCarriageReturn && position + 1 < length_ &&
        bytes[position + 1] == kLineFeed)) {
    return false;
  }
  size_t wordEnd = position;
  if (skipAfterWord) {
    position = passQuickBlanks(position);
    if (position == length_ || kClasses.of[bytes[position]] != kWordByte) return false;
  }
  *found = equalsFolded(
      std::string_view(reinterpret_cast<const char*>(bytes + start), wordEnd - start), key);
  position_ = position;
  return true;
}

bool TextScanner::passPatternMatching(std::string_view tag, bool* patternRead) {
  if (!ended_ && !failed_) {
    const unsigned char* bytes = buffer_.get();
    size_t start = passQuickBlanks(position_);
    size_t end = start;
    while (end < length_ && kClasses.of[bytes[end]] == kWordByte) ++end;
    size_t after = passQuickBlanks(end);
    // Plain case: a pattern, then whitespace, then the next word's first
    // byte, all in the buffer; the same steps would find nothing else.
    if (end > start && after < length_ && after > end &&
        kClasses.of[bytes[after]] == kWordByte && hasWhitespace(end, after)) {
      position_ = after;
      *patternRead = true;
      return patternMatches(
          std::string_view(reinterpret_cast<const char*>(bytes + start), end - start), tag);
    }
  }
  skipWhitespace();
  bool matches = readPatternMatching(tag);
  *patternRead = !failed_;
  skipWhitespace();
  return matches;
}

bool TextScanner::passRestMatching(std::string_view tag, size_t room) {
  if (!ended_ && !failed_ && room > 0) {
    const unsigned char* bytes = buffer_.get();
    size_t start = passQuickBlanks(position_);
    const void* found =
        start < length_ ? std::memchr(bytes + start, kLineFeed, std::min(room - 1, length_ - start))
                        : nullptr;
    if (found != nullptr) {
      size_t lineEnd = static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
      size_t end = lineEnd;
      if (end > start && bytes[end - 1] == kCarriageReturn) --end;
      // Plain case: a rest without CR, NUL or Ctrl-Z before its line end,
      // tested where it lies.
      if (end > start && !hasCarefulByte(start, end)) {
        position_ = lineEnd;
        return patternMatches(
            std::string_view(reinterpret_cast<const char*>(bytes + start), end - start), tag);
      }
    }
  }
  skipWhitespace();
  readRestOfLine(&spare_, room);
  return patternMatches(spare_, tag);
}

// Whether a byte among [from, to) needs the careful path.
bool TextScanner::hasCarefulByte(size_t from, size_t to) const {
  for (size_t i = from; i < to; ++i) {
    if (kClasses.of[buffer_[i]] == kCarefulByte) return true;
  }
  return false;
}

// Whether [from, to) holds whitespace besides CRs: CRs alone are dropped and
// would join the words on either side.
bool TextScanner::hasWhitespace(size_t from, size_t to) const {
  for (size_t i = from; i < to; ++i) {
    if (buffer_[i] != kCarriageReturn) return true;
  }
  return false;
}

// The end of the run of whitespace and CRs that starts at `position`; CRs are
// dropped anyway, so inside whitespace they change nothing.
size_t TextScanner::passQuickBlanks(size_t position) const {
  const unsigned char* bytes = buffer_.get();
  while (position < length_) {
    unsigned char found = kClasses.of[bytes[position]];
    if (found != kBlankByte && found != kLineEndByte && bytes[position] != kCarriageReturn) break;
    ++position;
  }
  return position;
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
  size_t window = std::min(budget, length_ - position_);
  const void* lineEnd = std::memchr(buffer_.get() + position_, kLineFeed, window);
  if (lineEnd == nullptr) return false;
  // Whatever stands before the line end fits the budget, CRs included, and
  // cannot be a final Ctrl-Z; a passed-over text needs no closer look.
  position_ = static_cast<size_t>(static_cast<const unsigned char*>(lineEnd) - buffer_.get());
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
