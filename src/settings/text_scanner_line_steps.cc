#include "settings/text_scanner.h"

#include <algorithm>
#include <cstring>

#include "settings/byte_classes.h"
#include "settings/text_match.h"

// The settings lookups pass every line of the file for every area. Plain
// lines that lie whole in the read buffer are stepped over here in one go;
// anything unusual (a CR inside a word, a NUL, a final Ctrl-Z, a line that
// reaches past the buffer or the room) takes the careful byte-by-byte steps,
// which give the same result.

namespace plovix {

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

}  // namespace plovix
