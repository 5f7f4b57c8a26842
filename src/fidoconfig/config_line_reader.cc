#include "fidoconfig/config_line_reader.h"

#include <algorithm>
#include <cstring>

namespace plovix {

namespace {

constexpr size_t kReadBlock = 64 * 1024;

}  // namespace

bool ConfigLineReader::fill() {
  if (ended_ || failed_) return false;
  if (buffer_.size() < kReadBlock) buffer_.resize(kReadBlock);
  size_t count = 0;
  Status read = source_->read(reinterpret_cast<unsigned char*>(&buffer_[0]), kReadBlock, &count);
  if (!read.ok()) failed_ = true;
  position_ = 0;
  filled_ = count;
  if (!read.ok() || count == 0) {
    ended_ = true;
    return false;
  }
  // Files written on Unix have no carriage return at all: then no line
  // needs looking at for one.
  carriageReturns_ = std::memchr(buffer_.data(), '\r', filled_) != nullptr;
  nuls_ = std::memchr(buffer_.data(), '\0', filled_) != nullptr;
  return true;
}

bool ConfigLineReader::nextPhysical(std::string* line, bool* tooLong, bool* joins) {
  if (position_ >= filled_ && !fill()) return false;
  ++lineNumber_;
  // The last two bytes of this physical line before any NUL, carriage
  // returns not counted.
  char last = 0;
  char beforeLast = 0;
  size_t taken = 0;
  bool cut = false;  // a NUL was met: the rest of the line is not read
  for (;;) {
    const char* data = buffer_.data() + position_;
    size_t available = filled_ - position_;
    const void* lineFeed = std::memchr(data, '\n', available);
    size_t length = lineFeed != nullptr
                        ? static_cast<size_t>(static_cast<const char*>(lineFeed) - data)
                        : available;
    size_t used = length;
    if (!cut && nuls_) {
      const void* nul = std::memchr(data, '\0', length);
      if (nul != nullptr) {
        used = static_cast<size_t>(static_cast<const char*>(nul) - data);
        cut = true;
      }
    } else if (cut) {
      used = 0;
    }
    for (size_t i = 0; i < used; ++i) {
      char c = data[i];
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
    if (lineFeed != nullptr) {
      position_ += length + 1;
      break;
    }
    position_ = filled_;
    // A last line without its LF still counts.
    if (!fill()) break;
  }
  *joins = taken >= 2 && last == '\\' && beforeLast == ' ';
  if (*joins && !*tooLong) line->pop_back();
  return true;
}

ConfigLineReader::Result ConfigLineReader::next(std::string_view* line) {
  // Most lines lie whole in the buffer, without a carriage return or a join:
  // they are handed out where they are.
  if (position_ < filled_) {
    const char* data = buffer_.data() + position_;
    size_t available = filled_ - position_;
    const void* lineFeed = std::memchr(data, '\n', std::min(available, kLineRoom + 1));
    if (lineFeed != nullptr) {
      size_t length = static_cast<size_t>(static_cast<const char*>(lineFeed) - data);
      bool joins = length >= 2 && data[length - 1] == '\\' && data[length - 2] == ' ';
      if (!joins && (!carriageReturns_ || std::memchr(data, '\r', length) == nullptr) &&
          (!nuls_ || std::memchr(data, '\0', length) == nullptr)) {
        *line = std::string_view(data, length);
        position_ += length + 1;
        firstLine_ = ++lineNumber_;
        return Result::kLine;
      }
    }
  }
  joined_.clear();
  bool tooLong = false;
  bool joins = false;
  if (!nextPhysical(&joined_, &tooLong, &joins)) {
    return failed_ ? Result::kReadFailed : Result::kEnd;
  }
  firstLine_ = lineNumber_;
  while (joins) {
    if (!nextPhysical(&joined_, &tooLong, &joins)) {
      endsInJoin_ = !failed_;
      break;
    }
  }
  *line = joined_;
  if (failed_) return Result::kReadFailed;
  return tooLong ? Result::kTooLong : Result::kLine;
}

}  // namespace plovix
