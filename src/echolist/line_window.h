#ifndef PLOVIX_ECHOLIST_LINE_WINDOW_H_
#define PLOVIX_ECHOLIST_LINE_WINDOW_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "text/text_scanner.h"

namespace plovix {

// The text of the scanner's current line from where the scanner stands up
// to the line end or a NUL, looked at through a window that reads a piece
// at a time as far as a look needs: words and runs of blanks of any length
// are looked at in bounded memory, and nothing comes from the next line.
class LineWindow {
 public:
  // What one read of the line takes at most.
  static constexpr size_t kPiece = 512;

  // Reads from `scanner`, which must outlive the window.
  explicit LineWindow(TextScanner* scanner) : scanner_(scanner) {
    held_.reserve(2 * kPiece);
    piece_.reserve(kPiece);
  }
  LineWindow(const LineWindow&) = delete;
  LineWindow& operator=(const LineWindow&) = delete;

  // Starts on what is left of the scanner's current line.
  void start();

  // Passes blanks, tabs, VT and FF.
  void skipBlanks();

  // The word at the cursor, at most its first `limit` bytes; `whole` tells
  // whether the word ends within them. Valid until the next step.
  std::string_view word(size_t limit, bool* whole);

  // The text from the cursor, `count` bytes of it or all it has if fewer.
  // Valid until the next step.
  std::string_view text(size_t count);

  // Passes `count` bytes of what word() or text() showed.
  void pass(size_t count) { cursor_ += count; }

  // Passes `count` bytes as pass() does; true when nothing but blanks
  // follows them to the end of the text, read as far as it takes.
  bool onlyBlanksAfter(size_t count);

  // Passes what is left of the line, however long, up to its line end.
  void finishLine();

 private:
  // Drops what the cursor passed and reads the next piece of the line
  // behind what is held; false when the text had no more.
  bool readPiece();

  TextScanner* scanner_;
  std::string held_;   // read from the line and not yet dropped
  std::string piece_;  // the last read
  size_t cursor_ = 0;  // in held_
  bool more_ = false;  // the text goes on past held_
};

}  // namespace plovix

#endif  // PLOVIX_ECHOLIST_LINE_WINDOW_H_
