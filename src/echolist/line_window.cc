#include "echolist/line_window.h"

#include <algorithm>

#include "text/byte_constants.h"

namespace plovix {

namespace {

// Neither the line end nor a CR reaches the window: what is whitespace in
// it is a blank, a tab, VT or FF.
bool isBlank(char c) { return TextScanner::isWhitespace(static_cast<unsigned char>(c)); }

}  // namespace

void LineWindow::start() {
  held_.clear();
  cursor_ = 0;
  more_ = !scanner_->ended();
}

bool LineWindow::readPiece() {
  if (!more_) return false;
  held_.erase(0, cursor_);
  cursor_ = 0;
  scanner_->readRestOfLine(&piece_, kPiece + 1);
  held_.append(piece_);
  if (scanner_->ended()) {
    more_ = false;
  } else {
    int next = scanner_->peekChar();
    // A piece short of its room before the line end was cut by a NUL: the
    // text ends there, as a NUL ends every rest of a line.
    more_ = next != TextScanner::kNoChar && next != kLineFeed && piece_.size() == kPiece;
  }
  return !piece_.empty();
}

void LineWindow::skipBlanks() {
  for (;;) {
    while (cursor_ < held_.size() && isBlank(held_[cursor_])) ++cursor_;
    if (cursor_ < held_.size() || !readPiece()) return;
  }
}

std::string_view LineWindow::word(size_t limit, bool* whole) {
  size_t end = cursor_;
  for (;;) {
    while (end < held_.size() && !isBlank(held_[end])) ++end;
    if (end < held_.size() || end - cursor_ > limit) break;
    size_t offset = end - cursor_;
    if (!readPiece()) break;
    end = cursor_ + offset;
  }
  size_t length = end - cursor_;
  *whole = length <= limit;
  return std::string_view(held_).substr(cursor_, std::min(length, limit));
}

std::string_view LineWindow::text(size_t count) {
  while (held_.size() - cursor_ < count && readPiece()) {
  }
  return std::string_view(held_).substr(cursor_, count);
}

bool LineWindow::onlyBlanksAfter(size_t count) {
  pass(count);
  skipBlanks();
  return cursor_ == held_.size();
}

void LineWindow::finishLine() {
  held_.clear();
  cursor_ = 0;
  more_ = false;
  // At the end of the input there is nothing left to pass.
  if (!scanner_->ended()) scanner_->passRestOfLine();
}

}  // namespace plovix
