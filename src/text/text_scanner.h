#ifndef PLOVIX_TEXT_TEXT_SCANNER_H_
#define PLOVIX_TEXT_TEXT_SCANNER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "text/byte_source.h"

namespace plovix {

// Reads a text input by words and rests of lines, each byte looked at once
// (runs of ordinary bytes are taken from the buffer together). It
// drops a UTF-8 byte-order mark that opens the input, every CR byte, and a
// Ctrl-Z that is the input's very last byte, and keeps the two reading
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
  // counts as done only when this succeeds (an empty input is fine).
  bool prime();

  // Clears both conditions and goes back to the first byte; sets `failed`
  // (and `ended`: nothing more can be read) when the source cannot be
  // positioned there, which is no failed read.
  void rewind();

  // Reads the next word into `holder` (whitespace before it passed over).
  // Bytes past `storeLimit` and after a NUL are consumed but not stored.
  void readWord(std::string* holder, size_t storeLimit = kWhole);

  // Reads the next word as readWord would, without keeping it: true when it
  // equals `key` with the letters A to Z folded.
  bool readWordMatching(std::string_view key);

  // Passes over whitespace, line ends included.
  void skipWhitespace();

  // Reports the next character without consuming it, or kNoChar.
  int peekChar();

  // Reads the rest of the line, at most `room` - 1 characters, into `holder`;
  // the line end stays in the input. Bytes after a NUL are consumed but not
  // stored.
  void readRestOfLine(std::string* holder, size_t room);

  // Passes over the rest of the line as readRestOfLine would read it.
  void skipRestOfLine(size_t room);

  // The steps below keep to the current line: where the line ends first they
  // leave the line end unread and set no condition, so that a short line
  // never takes the next one with it.

  // Reads the next word of the line into `holder` as readWord would; empty
  // when the line ends first.
  void readWordOnLine(std::string* holder, size_t storeLimit = kWhole);

  // Passes over whitespace up to the line end.
  void skipBlanksOnLine();

  // Passes over the rest of the line, however long, keeping its first
  // `room` - 1 characters in `kept` where set (as readRestOfLine would);
  // returns how many characters it passed. Where `lead` is set, it is told
  // how many of the bytes passed beyond those kept start a UTF-8
  // character (are no continuation byte).
  size_t passRestOfLine(std::string* kept = nullptr, size_t room = 0, size_t* lead = nullptr);

  // The 1-based number of the line that holds the next unread byte.
  size_t lineNumber() const { return 1 + lineFeeds_; }

  // The end of the input has been met.
  bool ended() const { return ended_; }
  // A read step could not deliver what it was asked for.
  bool failed() const { return failed_; }
  // A read of the source failed at some point since construction.
  bool readError() const { return readError_; }

  // The bytes that separate words.
  static bool isWhitespace(unsigned char byte);

 private:
  static constexpr int kEnd = -1;
  static constexpr size_t kBufferSize = 64 * 1024;

  // The next byte after the drops, not consumed; kEnd at the end of the
  // input or after a failed read.
  int peekByte();
  // Moves the unread bytes to the front and reads more behind them; false
  // when none came (the end of the input, or a failed read).
  bool refill();
  // Reads more bytes behind the buffered ones, before anything is consumed.
  bool readAhead();
  // Passes over a byte-order mark that forms the first bytes of the source.
  void dropByteOrderMark();
  // Passes over whitespace; false when the end came first.
  bool passBlanks();
  // Passes over whitespace but the line end; false when the line end or the
  // end came first.
  bool passLineBlanks();
  // Reads the word at the current byte into `holder`, at most `storeLimit`.
  void storeWord(std::string* holder, size_t storeLimit);
  // Reads (or, with a null holder, passes) the rest of the line; how many
  // characters it took.
  size_t readRest(std::string* holder, size_t room, size_t* lead = nullptr);
  // Sets `failed` (the step may not run) when either condition is set.
  bool refuseWhenStopped();

  ByteSource* source_;
  std::unique_ptr<unsigned char[]> buffer_;
  size_t position_ = 0;
  size_t length_ = 0;
  size_t lineFeeds_ = 0;       // line feeds consumed since the first byte
  bool atSourceStart_ = true;  // nothing read yet: a byte-order mark may come
  bool sourceEnded_ = false;
  bool readFailPending_ = false;  // a read ahead failed; told when reached
  bool ended_ = false;
  bool failed_ = false;
  bool readError_ = false;
  std::string spare_;  // the word readWordMatching compares
};

}  // namespace plovix

#endif  // PLOVIX_TEXT_TEXT_SCANNER_H_
