#include "settings/text_scanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "settings/byte_classes.h"
#include "settings/text_match.h"

// The settings lookups pass every line of the file for every area. Plain
// lines that lie whole in the read buffer are stepped over here in one go;
// anything unusual (a CR inside a word, a NUL, a final Ctrl-Z, a line that
// reaches past the buffer or the room) takes the careful byte-by-byte steps,
// which give the same result.

namespace plovix {
namespace {

constexpr uint64_t kEveryByte = 0x0101010101010101u;
constexpr uint64_t kEightBlanks = 0x20 * kEveryByte;

// The eight bytes from `at`; the buffer's padding keeps them inside it.
inline uint64_t loadEight(const unsigned char* at) {
  uint64_t eight;
  std::memcpy(&eight, at, sizeof eight);
  return eight;
}

// Whether one of the eight bytes is below 0x21: every byte that ends a word
// or needs care is.
inline bool hasByteBelow21(uint64_t eight) {
  return ((eight - 0x21 * kEveryByte) & ~eight & (0x80 * kEveryByte)) != 0;
}

// The end of the run of word bytes from `position`; the NUL behind the
// buffered bytes ends it at the latest.
inline size_t passWordBytes(const unsigned char* bytes, size_t position) {
  while (!hasByteBelow21(loadEight(bytes + position))) position += 8;
  while (kClasses.of[bytes[position]] == kWordByte) ++position;
  return position;
}

}  // namespace

bool TextScanner::nextLineKeyMatches(std::string_view key, size_t room, bool skipAfterWord) {
  bool found = false;
  do {
    if (quickLineSteps(key, room, skipAfterWord)) return true;
    skipRestOfLine(room);
    found = readWordMatching(key);
    if (skipAfterWord) skipWhitespace();
  } while (!found && !failed_);
  return found;
}

// Line steps over plain lines that lie wholly in the buffer: the rest of the
// line passed over, the next word compared in place and, if asked, the
// whitespace after it passed over. Without that whitespace step, a line whose
// first byte is a word byte other than the key's first letter cannot start
// with the key and is passed at once: the rest after its first word begins
// past the line's start, so a line end within the room from there is within
// the room from the word's end too. Returns true when a step found the key;
// false, in the state after the last whole step, when the next line needs
// the careful byte-by-byte steps (a careful byte, the buffer's end).
bool TextScanner::quickLineSteps(std::string_view key, size_t room, bool skipAfterWord) {
  if (ended_ || failed_ || room == 0) return false;
  const unsigned char* bytes = buffer_.get();
  // Only a word byte can rule a line out; 0 and the key's own first byte
  // never do.
  unsigned char first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
  unsigned char firstOther = first;
  if (first >= 'a' && first <= 'z') firstOther = static_cast<unsigned char>(first - 'a' + 'A');
  if (first >= 'A' && first <= 'Z') firstOther = static_cast<unsigned char>(first - 'A' + 'a');
  bool ruleOut = !skipAfterWord && !key.empty();
  size_t settled = position_;  // where the last whole step left off
  size_t position = settled;
  for (;;) {
    const void* found = std::memchr(bytes + position, kLineFeed,
                                    std::min(room - 1, length_ - position));
    if (found == nullptr) break;
    size_t lineFeed = static_cast<size_t>(static_cast<const unsigned char*>(found) - bytes);
    unsigned char lead = bytes[lineFeed + 1];  // the NUL behind the buffer at the latest
    if (ruleOut && lead != first && lead != firstOther && kClasses.of[lead] == kWordByte) {
      settled = lineFeed;
      position = lineFeed + 1;
      continue;
    }
    size_t start = passQuickBlanks(lineFeed);
    if (kClasses.of[bytes[start]] != kWordByte) break;
    size_t end = passWordBytes(bytes, start);
    if (end == length_) break;
    // A CR right before the line end only ends the word; any other careful
    // byte could join the word or end the input.
    if (kClasses.of[bytes[end]] == kCarefulByte &&
        !(bytes[end] == kCarriageReturn && bytes[end + 1] == kLineFeed)) {
      break;
    }
    size_t after = end;
    if (skipAfterWord) {
      after = passQuickBlanks(end);
      if (kClasses.of[bytes[after]] != kWordByte) break;
    }
    if (equalsFolded(std::string_view(reinterpret_cast<const char*>(bytes + start), end - start),
                     key)) {
      position_ = after;
      return true;
    }
    settled = after;
    position = after;
  }
  position_ = settled;
  return false;
}

bool TextScanner::passPatternMatching(std::string_view tag, bool* patternRead) {
  if (!ended_ && !failed_) {
    const unsigned char* bytes = buffer_.get();
    size_t start = passQuickBlanks(position_);
    size_t end = passWordBytes(bytes, start);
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
// dropped anyway, so inside whitespace they change nothing. Settings files
// line their columns up with long runs of blanks, passed eight at a time.
size_t TextScanner::passQuickBlanks(size_t position) const {
  const unsigned char* bytes = buffer_.get();
  while (loadEight(bytes + position) == kEightBlanks) position += 8;
  while (kPassable.of[bytes[position]]) ++position;
  return position;
}

}  // namespace plovix
