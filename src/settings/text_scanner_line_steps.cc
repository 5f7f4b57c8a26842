#include "settings/text_scanner.h"

#include <algorithm>

#include "settings/byte_classes.h"
#include "settings/byte_runs.h"
#include "settings/line_end_cursor.h"
#include "settings/text_match.h"

// The settings lookups pass every line of the file for every area. Plain
// lines that lie whole in the read buffer are stepped over here in one go;
// anything unusual (a CR inside a word, a NUL, a final Ctrl-Z, a line that
// reaches past the buffer or the room) takes the careful byte-by-byte steps,
// which give the same result.

namespace plovix {

using byte_runs::findLineFeed;
using byte_runs::passWordBytes;

namespace {

// What rules a line out for a key: a first byte that is a word byte other
// than the key's first letter in either case. Only the steps that pass no
// whitespace after the key word may rule lines out.
struct KeyLead {
  KeyLead(std::string_view key, bool skipAfterWord) {
    active = !skipAfterWord && !key.empty();
    first = key.empty() ? 0 : static_cast<unsigned char>(key[0]);
    other = first;
    if (first >= 'a' && first <= 'z') other = static_cast<unsigned char>(first - 'a' + 'A');
    if (first >= 'A' && first <= 'Z') other = static_cast<unsigned char>(first - 'A' + 'a');
  }
  bool rulesOut(unsigned char lead) const {
    return active && lead != first && lead != other && kClasses.of[lead] == kWordByte;
  }
  bool active;
  unsigned char first;
  unsigned char other;
};

// The line end before the next line a lookup must read, from `from` where
// the rest of a line begins; the lines `lead` rules out are passed, their
// first word cannot be the key, and the rest after that word begins past
// the line's start, so a line end within the room from there is within the
// room from the word's end too. `settled` follows the passed lines. Returns
// `length` when a line needs the careful steps.
size_t lineEndAhead(const unsigned char* bytes, size_t length, size_t from, size_t room,
                    const KeyLead& lead, size_t* settled) {
  size_t lineStart = from;
  for (;;) {
    size_t limit = lineStart + std::min(room - 1, length - lineStart);
    size_t lineFeed = findLineFeed(bytes, lineStart, limit);
    if (lineFeed == limit) return length;
    if (!lead.rulesOut(bytes[lineFeed + 1])) return lineFeed;
    *settled = lineFeed;
    LineEndCursor cursor(bytes, lineFeed + 1, length, room, lead.first);
    lineFeed = cursor.next();
    if (cursor.passedAny()) *settled = cursor.lastPassed();
    if (lineFeed == length || cursor.tooLong()) return length;
    if (!lead.rulesOut(bytes[lineFeed + 1])) return lineFeed;
    *settled = lineFeed;
    lineStart = lineFeed + 1;
  }
}

}  // namespace

bool TextScanner::nextLineKeyMatches(std::string_view key, size_t room, bool skipAfterWord) {
  bool found = false;
  do {
    if (quickLineSteps(key, room, skipAfterWord, nullptr)) return true;
    skipRestOfLine(room);
    found = readWordMatching(key);
    if (skipAfterWord) skipWhitespace();
  } while (!found && !failed_);
  return found;
}

bool TextScanner::nextKeyLineFor(std::string_view key, std::string_view tag, PatternKind kind,
                                 size_t room) {
  const TagTest test{TagMatcher(tag), kind};
  bool found = false;
  do {
    if (quickLineSteps(key, room, false, &test)) return true;
    skipRestOfLine(room);
    found = readWordMatching(key);
  } while (!found && !failed_);
  return found;
}

// Plain case: a pattern, then whitespace, then the next word's first byte,
// all in the buffer; the careful steps would find nothing else.
inline bool TextScanner::findPlainWord(size_t position, PlainPattern* pattern) const {
  const unsigned char* bytes = buffer_.get();
  // The usual settings line, all within two windows looked at together:
  // blanks, the pattern, blanks, the first byte of the next word.
  using byte_runs::bitsBelow21;
  using byte_runs::bitsEqual;
  using byte_runs::kWindow;
  const unsigned char* at = bytes + position;
  uint64_t blanks = bitsEqual(at, ' ') | uint64_t{bitsEqual(at + kWindow, ' ')} << kWindow;
  uint64_t low = bitsBelow21(at) | uint64_t{bitsBelow21(at + kWindow)} << kWindow;
  constexpr uint64_t kBeyond = uint64_t{1} << (2 * kWindow);  // stops the searches
  uint64_t others = ~blanks & (kBeyond - 1);
  size_t begin = byte_runs::lowestBit64(others | kBeyond);
  size_t end = begin + byte_runs::lowestBit64((low | kBeyond) >> begin);
  size_t next = end + byte_runs::lowestBit64((others | kBeyond) >> end);
  if (next < 2 * kWindow && end > begin && ((blanks >> end) & 1) != 0 &&
      kClasses.of[at[next]] == kWordByte) {
    *pattern = PlainPattern{position + begin, position + end, position + next};
    return true;
  }
  begin = passQuickBlanks(position);
  end = passWordBytes(bytes, begin);
  next = passQuickBlanks(end);
  if (end == begin || next == length_ || next == end || kClasses.of[bytes[next]] != kWordByte ||
      !hasWhitespace(end, next)) {
    return false;
  }
  *pattern = PlainPattern{begin, end, next};
  return true;
}

// Plain case: a rest without CR, NUL or Ctrl-Z before its line end, which
// lies within the room.
inline bool TextScanner::findPlainRest(size_t position, size_t room, PlainPattern* pattern) const {
  const unsigned char* bytes = buffer_.get();
  size_t begin = passQuickBlanks(position);
  if (begin == length_ || room == 0) return false;
  size_t limit = begin + std::min(room - 1, length_ - begin);
  size_t lineEnd = findLineFeed(bytes, begin, limit);
  if (lineEnd == limit) return false;
  size_t end = lineEnd;
  if (end > begin && bytes[end - 1] == kCarriageReturn) --end;
  if (end == begin || hasCarefulByte(begin, end)) return false;
  *pattern = PlainPattern{begin, end, lineEnd};
  return true;
}

// Line steps over plain lines that lie wholly in the buffer: the rest of the
// line passed over, the next word compared in place and, if asked, the
// whitespace after it passed over; lines the key's first letter rules out
// are passed whole (lineEndAhead). A key line whose plain pattern misses the
// tag of `passUnlike` is passed as the caller's pattern step would pass it.
// Returns true when a step found the key (a line to stop at); false, in the
// state after the last whole step, when the next line needs the careful
// byte-by-byte steps (a careful byte, the buffer's end).
bool TextScanner::quickLineSteps(std::string_view key, size_t room, bool skipAfterWord,
                                 const TagTest* passUnlike) {
  static_assert(kPadding >= LineEndCursor::kReach, "the cursor reads behind the buffered bytes");
  if (ended_ || failed_ || room == 0) return false;
  const unsigned char* bytes = buffer_.get();
  const KeyLead lead(key, skipAfterWord);
  const TagMatcher keyWord(key);
  // A key of up to eight bytes is compared where a line starts, in one go.
  const bool shortKey = !key.empty() && key.size() <= 8;
  size_t settled = position_;  // where the last whole step left off
  for (;;) {
    size_t lineFeed = lineEndAhead(bytes, length_, settled, room, lead, &settled);
    if (lineFeed == length_) break;
    // Most lines start right with their first word.
    size_t start =
        kClasses.of[bytes[lineFeed + 1]] == kWordByte ? lineFeed + 1 : passQuickBlanks(lineFeed);
    if (kClasses.of[bytes[start]] != kWordByte) break;
    size_t end = start + key.size();
    bool isKey = shortKey && bytes[end] == ' ' && keyWord.equalsPadded(bytes + start, key.size());
    if (!isKey) {  // not the usual key line: the word's end decides
      end = passWordBytes(bytes, start);
      if (end == length_) break;
      // A CR right before the line end only ends the word; any other careful
      // byte could join the word or end the input.
      if (kClasses.of[bytes[end]] == kCarefulByte &&
          !(bytes[end] == kCarriageReturn && bytes[end + 1] == kLineFeed)) {
        break;
      }
      isKey = keyWord.equalsPadded(bytes + start, end - start);
    }
    size_t after = end;
    if (skipAfterWord) {
      after = passQuickBlanks(end);
      if (kClasses.of[bytes[after]] != kWordByte) break;
    }
    if (isKey) {
      PlainPattern pattern;
      if (passUnlike == nullptr ||
          !(passUnlike->kind == PatternKind::kWord ? findPlainWord(after, &pattern)
                                                   : findPlainRest(after, room, &pattern)) ||
          passUnlike->tag.matchesPadded(bytes + pattern.begin, pattern.end - pattern.begin)) {
        position_ = after;
        return true;
      }
      after = pattern.next;
    }
    settled = after;
  }
  position_ = settled;
  return false;
}

bool TextScanner::plainMatches(const PlainPattern& pattern, std::string_view tag) const {
  return patternMatches(
      std::string_view(reinterpret_cast<const char*>(buffer_.get() + pattern.begin),
                       pattern.end - pattern.begin),
      tag);
}

bool TextScanner::passPatternMatching(std::string_view tag, bool* patternRead) {
  PlainPattern pattern;
  if (!ended_ && !failed_ && findPlainWord(position_, &pattern)) {
    position_ = pattern.next;
    *patternRead = true;
    return plainMatches(pattern, tag);
  }
  skipWhitespace();
  bool matches = readPatternMatching(tag);
  *patternRead = !failed_;
  skipWhitespace();
  return matches;
}

bool TextScanner::passRestMatching(std::string_view tag, size_t room) {
  PlainPattern pattern;
  if (!ended_ && !failed_ && findPlainRest(position_, room, &pattern)) {
    position_ = pattern.next;
    return plainMatches(pattern, tag);
  }
  skipWhitespace();
  readRestOfLine(&spare_, room);
  return patternMatches(spare_, tag);
}

// Whether a byte among [from, to) needs the careful path; [from, to) lies
// within the buffered bytes.
bool TextScanner::hasCarefulByte(size_t from, size_t to) const {
  for (size_t at = from; at < to; at += byte_runs::kWindow) {
    const unsigned char* window = buffer_.get() + at;
    uint32_t careful = byte_runs::bitsEqual(window, 0) |
                       byte_runs::bitsEqual(window, kCarriageReturn) |
                       byte_runs::bitsEqual(window, kCtrlZ);
    if (to - at < byte_runs::kWindow) careful &= (uint32_t{1} << (to - at)) - 1;
    if (careful != 0) return true;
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
  return byte_runs::passPassableBytes(buffer_.get(), position);
}

}  // namespace plovix
