#ifndef PLOVIX_FIDOCONFIG_CONFIG_LINE_READER_H_
#define PLOVIX_FIDOCONFIG_CONFIG_LINE_READER_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/byte_source.h"

namespace plovix {

// Cuts one Husky configuration file into logical lines: LF ends a line,
// every CR is dropped, a NUL ends the physical line (the rest of it up to
// the LF is not read, as the library's strings end there), and a line
// ending in a blank and a backslash goes on
// with the next one (the backslash goes, the blank stays).
class ConfigLineReader {
 public:
  // Longest logical line taken; a longer one is read past and reported.
  static constexpr size_t kLineRoom = 64 * 1024;

  // How reading a line went.
  enum class Result { kLine, kTooLong, kEnd, kReadFailed };

  // Reads `source`, which must outlive the reader.
  explicit ConfigLineReader(ByteSource* source) : source_(source) {}
  ConfigLineReader(const ConfigLineReader&) = delete;
  ConfigLineReader& operator=(const ConfigLineReader&) = delete;

  // Reads the next logical line (without its end) into `line`, which stays
  // valid until the next call.
  Result next(std::string_view* line);
  // The physical line on which the line last read begins.
  size_t firstLine() const { return firstLine_; }
  // Whether the line last read asked to go on after the file's last line.
  bool endsInJoin() const { return endsInJoin_; }

 private:
  // Appends the next physical line, at most up to the room, and tells
  // whether it goes on with the next; false at the end of the input or
  // when a read failed.
  bool nextPhysical(std::string* line, bool* tooLong, bool* joins);
  bool fill();

  ByteSource* source_;
  std::string buffer_;
  size_t filled_ = 0;             // bytes of buffer_ read in
  bool carriageReturns_ = false;  // whether they hold a carriage return
  bool nuls_ = false;             // whether they hold a NUL
  std::string joined_;            // a line that is not one piece of the buffer
  size_t position_ = 0;
  bool ended_ = false;
  bool failed_ = false;
  bool endsInJoin_ = false;
  size_t lineNumber_ = 0;
  size_t firstLine_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONFIG_LINE_READER_H_
