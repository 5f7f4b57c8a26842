#ifndef PLOVIX_SETTINGS_TEXT_SCANNER_H_
#define PLOVIX_SETTINGS_TEXT_SCANNER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "settings/byte_source.h"
#include "settings/text_match.h"

namespace plovix {

// Reads a text file by words and rests of lines. It drops every CR byte and a
// Ctrl-Z that is the file's very last byte, and keeps the two reading
// conditions `ended` and `failed` that the settings lookups and the area
// reader steer by.
class TextScanner {
 public:
  // What peekChar reports when there is no character to look at.
  static constexpr int kNoChar = -1;
  // Stores every byte of a word, however long.
  static constexpr size_t kWhole = static_cast<size_t>(-1);

  // Scans `source`, which must outlive the scanner.
  explicit TextScanner(ByteSource* source);
  TextScanner(const TextScanner&) = delete;
  TextScanner& operator=(const TextScanner&) = delete;

  // Reads the first bytes ahead; false when that first read fails. Opening
  // counts as done only when this succeeds (an empty file is fine).
  bool prime();

  // Clears both conditions and goes back to the first byte; sets `failed`
  // when the source cannot be positioned there.
  void rewind();

  // Reads the next word into `holder` (whitespace before it passed over).
  // Bytes past `storeLimit` and after a NUL are consumed but not stored.
  void readWord(std::string* holder, size_t storeLimit = kWhole);

  // Reads the next word as readWord would, without storing it: true when it
  // equals `key` with the letters A to Z folded.
  bool readWordMatching(std::string_view key);

  // Reads the next word as readWord would, without keeping it: true when it
  // is a tag pattern that matches `tag`.
  bool readPatternMatching(std::string_view tag);

  // Passes over the rest of the line (at most `room` - 1 characters), reads
  // the next word and, with `skipAfterWord`, the whitespace after it; again
  // and again until that word equals `key` (true) or a step fails (false).
  bool nextLineKeyMatches(std::string_view key, size_t room, bool skipAfterWord);

  // Which part of a key line holds its tag pattern.
  enum class PatternKind {
    kWord,  // the word after the key, as passPatternMatching reads it
    kRest,  // the rest of the line, as passRestMatching reads it
  };

  // nextLineKeyMatches without the whitespace step that also passes, as
  // the caller's pattern step would, key lines whose pattern (`kind`) does
  // not match `tag`. True right after the key word of a line whose pattern
  // may match: the caller's pattern step decides.
  bool nextKeyLineFor(std::string_view key, std::string_view tag, PatternKind kind, size_t room);

  // Passes over whitespace, reads a tag pattern as readPatternMatching and
  // passes over the whitespace after it; true when the pattern matches
  // `tag`, `patternRead` false when the pattern could not be read.
  bool passPatternMatching(std::string_view tag, bool* patternRead);

  // Passes over whitespace and reads the rest of the line (at most `room` - 1
  // characters) as a tag pattern; true when it matches `tag`.
  bool passRestMatching(std::string_view tag, size_t room);

  // Passes over whitespace, line ends included.
  void skipWhitespace();

  // Reports the next character without consuming it, or kNoChar.
  int peekChar();

  // Reads the rest of the line, at most `room` - 1 characters, into `holder`;
  // the line end stays in the input.
  void readRestOfLine(std::string* holder, size_t room);

  // Passes over the rest of the line as readRestOfLine would read it, for a
  // caller that has no use for the text.
  void skipRestOfLine(size_t room);

  // The end of the input has been met.
  bool ended() const { return ended_; }
  // A read step could not deliver what it was asked for.
  bool failed() const { return failed_; }
  // A read of the source failed at some point since construction.
  bool readError() const { return readError_; }
  // A read or the positioning failed since the last rewind.
  bool readFailedSinceRewind() const { return readFailedSinceRewind_; }

  // The bytes that separate words.
  static bool isWhitespace(unsigned char byte);

 private:
  static constexpr int kEnd = -1;
  static constexpr size_t kBufferSize = 64 * 1024;
  // Bytes kept behind the buffered ones: a NUL right after the last buffered
  // byte stops every fast loop there, and the loads of up to 65 bytes from a
  // buffered position never leave the allocation.
  static constexpr size_t kPadding = 80;

  // The next byte after CR removal, not consumed; kEnd at the end.
  int peekByte();
  // peekByte for the bytes that need care: CR, a final Ctrl-Z, a refill.
  int peekByteSlowly();
  // Appends the source's next bytes behind the unread ones.
  bool refill();
  // Passes over whitespace; false when the end came first.
  bool passBlanks();
  // Reads the word at the current byte into `holder`, at most `storeLimit`.
  void storeWord(std::string* holder, size_t storeLimit);
  // Reads the next word and returns `test` of it, in place when plain.
  template <typename Test>
  bool readWordTested(size_t storeLimit, Test test);
  // Moves past buffered bytes of the two classes, up to `limit`.
  void runOver(unsigned char byteClass, unsigned char alsoClass, size_t limit);
  // Moves to a line end within `budget` buffered bytes; false when none.
  bool jumpToLineEnd(size_t budget);
  // A tag test for key lines that quickLineSteps may pass over.
  struct TagTest {
    TagMatcher tag;
    PatternKind kind;
  };
  // Line steps over plain buffered lines until one finds `key` (true) or
  // the next needs the careful steps (false, nothing of it consumed). With
  // `passUnlike`, key lines whose plain pattern misses its tag are passed.
  bool quickLineSteps(std::string_view key, size_t room, bool skipAfterWord,
                      const TagTest* passUnlike);
  // A pattern found where it lies in the buffer: its bytes [begin, end) and
  // where the pattern step leaves off.
  struct PlainPattern {
    size_t begin;
    size_t end;
    size_t next;
  };
  // The pattern word from `position` as passPatternMatching reads it; false
  // when it needs the careful steps.
  bool findPlainWord(size_t position, PlainPattern* pattern) const;
  // The rest of the line from `position` as passRestMatching reads it; false
  // when it needs the careful steps.
  bool findPlainRest(size_t position, size_t room, PlainPattern* pattern) const;
  // Whether the plain `pattern` matches `tag`.
  bool plainMatches(const PlainPattern& pattern, std::string_view tag) const;
  // The end of the run of whitespace and CRs from `position`.
  size_t passQuickBlanks(size_t position) const;
  // Whether [from, to) holds whitespace other than CRs.
  bool hasWhitespace(size_t from, size_t to) const;
  // Whether [from, to) holds a CR, NUL or Ctrl-Z.
  bool hasCarefulByte(size_t from, size_t to) const;
  // Puts the NUL that stops the fast loops right after the buffered bytes.
  void markBufferEnd() { buffer_[length_] = 0; }
  // Reads (or, with a null holder, passes) the rest of the line.
  void readRest(std::string* holder, size_t room);
  // Sets `failed` (the step may not run) when either condition is set.
  bool refuseWhenStopped();

  ByteSource* source_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t position_ = 0;
  size_t length_ = 0;
  bool sourceEnded_ = false;
  bool ended_ = false;
  bool failed_ = false;
  bool readError_ = false;
  bool readFailedSinceRewind_ = false;
  std::string spare_;  // a word that had to be read byte by byte
};

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_TEXT_SCANNER_H_
