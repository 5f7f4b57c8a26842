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
  long count = source_->read(reinterpret_cast<unsigned char*>(&buffer_[0]), kReadBlock);
  if (count < 0) failed_ = true;
  position_ = 0;
  filled_ = count > 0 ? static_cast<size_t>(count) : 0;
  if (count <= 0) {
    ended_ = true;
    return false;
  }
  // Files written on Unix have no carriage return at all: then no line
  // needs looking at for one.
  carriageReturns_ = std::memchr(buffer_.data(), '\r', filled_) != nullptr;
  return true;
}

bool ConfigLineReader::nextPhysical(std::string* line, bool* tooLong, bool* joins) {
  if (position_ >= filled_ && !fill()) return false;
  ++lineNumber_;
  // The last two bytes of this physical line, carriage returns not counted.
  char last = 0;
  char beforeLast = 0;
  size_t taken = 0;
  for (;;) {
    const char* data = buffer_.data() + position_;
    size_t available = filled_ - position_;
    const void* lineFeed = std::memchr(data, '\n', available);
    size_t length = lineFeed != nullptr ? static_cast<size_t>(static_cast<const char*>(lineFeed) - data)
                                        : available;
    // Walks back over this piece for the last two bytes that are no
    // carriage return; earlier pieces count where this one has fewer.
    char tail[2] = {0, 0};
    size_t found = 0;
    for (size_t i = length; i-- > 0 && found < 2;) {
      if (data[i] != '\r') tail[found++] = data[i];
    }
    if (found == 2) {
      last = tail[0];
      beforeLast = tail[1];
    } else if (found == 1) {
      beforeLast = last;
      last = tail[0];
    }
    taken += found;
    size_t room = kLineRoom - std::min(kLineRoom, line->size());
    if (!carriageReturns_ || std::memchr(data, '\r', length) == nullptr) {
      line->append(data, std::min(length, room));
      if (length > room) *tooLong = true;
    } else {
      for (size_t i = 0; i < length; ++i) {
        if (data[i] == '\r') continue;
        if (line->size() < kLineRoom) {
          line->push_back(data[i]);
        } else {
          *tooLong = true;
        }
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
      if (!joins && (!carriageReturns_ || std::memchr(data, '\r', length) == nullptr)) {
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
  while (joins && nextPhysical(&joined_, &tooLong, &joins)) {
  }
  *line = joined_;
  if (failed_) return Result::kReadFailed;
  return tooLong ? Result::kTooLong : Result::kLine;
}

}  // namespace plovix
