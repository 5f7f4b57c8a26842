#include "fidoconfig/config_line_reader.h"

namespace plovix {

namespace {

constexpr size_t kReadBlock = 16 * 1024;

}  // namespace

bool ConfigLineReader::fill() {
  if (ended_ || failed_) return false;
  buffer_.resize(kReadBlock);
  long count = source_->read(reinterpret_cast<unsigned char*>(&buffer_[0]), kReadBlock);
  if (count < 0) failed_ = true;
  if (count <= 0) {
    ended_ = true;
    buffer_.clear();
    position_ = 0;
    return false;
  }
  buffer_.resize(static_cast<size_t>(count));
  position_ = 0;
  return true;
}

bool ConfigLineReader::nextPhysical(std::string* line, bool* tooLong, bool* joins) {
  if (position_ >= buffer_.size() && !fill()) return false;
  ++lineNumber_;
  char last = 0;
  char beforeLast = 0;
  size_t taken = 0;
  for (;;) {
    size_t end = buffer_.find('\n', position_);
    size_t stop = end == std::string::npos ? buffer_.size() : end;
    for (size_t i = position_; i < stop; ++i) {
      char c = buffer_[i];
      if (c == '\r') continue;
      beforeLast = last;
      last = c;
      ++taken;
      if (line->size() < kLineRoom) {
        line->push_back(c);
      } else {
        *tooLong = true;
      }
    }
    if (end != std::string::npos) {
      position_ = end + 1;
      break;
    }
    position_ = buffer_.size();
    // A last line without its LF still counts.
    if (!fill()) break;
  }
  *joins = taken >= 2 && last == '\\' && beforeLast == ' ';
  if (*joins && !*tooLong) line->pop_back();
  return true;
}

ConfigLineReader::Result ConfigLineReader::next(std::string* line) {
  line->clear();
  bool tooLong = false;
  bool joins = false;
  if (!nextPhysical(line, &tooLong, &joins)) return failed_ ? Result::kReadFailed : Result::kEnd;
  firstLine_ = lineNumber_;
  while (joins && nextPhysical(line, &tooLong, &joins)) {
  }
  if (failed_) return Result::kReadFailed;
  return tooLong ? Result::kTooLong : Result::kLine;
}

}  // namespace plovix
