#ifndef PLOVIX_OUTPUT_NUMBER_FILE_TEXT_H_
#define PLOVIX_OUTPUT_NUMBER_FILE_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/byte_classes.h"

namespace plovix {

// The most digits of a number in the number file: more could overflow once
// the run counts on from them; no BBS numbers its areas anywhere near.
constexpr size_t kMostNumberDigits = 18;
// The largest number of kMostNumberDigits digits; its negative is the least.
constexpr int64_t kMostNumber = 999999999999999999;

// Whether the number file can hold `number`, so that the next run reads it.
constexpr bool fitsNumberFile(int64_t number) {
  return number <= kMostNumber && number >= -kMostNumber;
}

// `word` as a number: an optional minus sign and at most kMostNumberDigits
// digits.
bool parseNumberWord(std::string_view word, int64_t* number);

// Goes through the words of one line of the number file's bytes, words
// being split at the space bytes.
class LineWords {
 public:
  // The words of `bytes` from `at` to `end`, the line's end.
  LineWords(std::string_view bytes, size_t at, size_t end) : bytes_(bytes), at_(at), end_(end) {}

  // The next word and its offset in the bytes; false past the last.
  bool next(std::string_view* word, size_t* offset) {
    while (at_ < end_ && isSpaceByte(static_cast<unsigned char>(bytes_[at_]))) ++at_;
    if (at_ == end_) return false;
    size_t start = at_;
    while (at_ < end_ && !isSpaceByte(static_cast<unsigned char>(bytes_[at_]))) ++at_;
    *word = bytes_.substr(start, at_ - start);
    *offset = start;
    return true;
  }
  // Whether another word follows.
  bool more() {
    while (at_ < end_ && isSpaceByte(static_cast<unsigned char>(bytes_[at_]))) ++at_;
    return at_ < end_;
  }
  // Where the scan stands: after the last word given.
  size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  size_t at_;
  size_t end_;
};

// The end of the line of `bytes` that holds `at`: its LF, else the end of
// the bytes.
inline size_t lineEndFrom(std::string_view bytes, size_t at) {
  size_t end = bytes.find('\n', at);
  return end == std::string_view::npos ? bytes.size() : end;
}

// The line, counted from 1, that holds the offset `at` of `bytes`.
size_t lineOfOffset(std::string_view bytes, size_t at);

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_NUMBER_FILE_TEXT_H_
