// The reading of the number file into a book of numbers.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "output/area_numbers.h"
#include "output/number_file_text.h"
#include "output/number_tag_codec.h"
#include "text/decimal.h"
#include "text/message_text.h"
#include "text/text_match.h"

namespace plovix {

namespace {

std::string lineWord(size_t line) {
  std::string text("line ");
  appendDecimal(&text, static_cast<int64_t>(line));
  return text;
}

// The number of the number word at `offset` of `bytes`.
int64_t numberAt(std::string_view bytes, size_t offset) {
  LineWords words(bytes, offset, lineEndFrom(bytes, offset));
  std::string_view word;
  size_t at = 0;
  int64_t number = 0;
  if (words.next(&word, &at)) parseNumberWord(word, &number);
  return number;
}

// Calls `visit(word, first)` for each line that holds a tag: the offset of
// its tag word and its first number.
template <typename Visit>
void eachLine(std::string_view bytes, Visit visit) {
  for (size_t at = 0; at < bytes.size();) {
    size_t end = lineEndFrom(bytes, at);
    LineWords words(bytes, at, end);
    std::string_view word;
    size_t tagAt = 0;
    if (words.next(&word, &tagAt)) {
      size_t firstAt = 0;
      int64_t first = 0;
      words.next(&word, &firstAt);
      parseNumberWord(word, &first);
      visit(static_cast<uint32_t>(tagAt), first);
    }
    at = end + 1;
  }
}

}  // namespace

// The numbers of the file read so far, to find one given twice: a bit for
// each number from the file's first on, as many as four a line (a file the
// run wrote counts on from firstnr with few gaps), and the word of every
// other number in a WordIndex.
class SeenNumbers {
 public:
  SeenNumbers(std::string_view bytes, size_t lines)
      : bytes_(bytes), width_(4 * static_cast<int64_t>(lines) + 64) {}

  // Notes `number`, whose word is at `offset`: the offset of the word that
  // gave it before, else WordIndex::kNone.
  size_t note(int64_t number, size_t offset) {
    if (bits_.empty()) {
      low_ = number;
      bits_.assign(static_cast<size_t>(width_ / 64 + 1), 0);
    }
    // Both within 18 digits: the difference cannot overflow.
    if (number >= low_ && number - low_ < width_) {
      size_t bit = static_cast<size_t>(number - low_);
      uint64_t mask = uint64_t{1} << (bit % 64);
      if ((bits_[bit / 64] & mask) != 0) return firstWordOf(number);
      bits_[bit / 64] |= mask;
      return WordIndex::kNone;
    }
    auto same = [this, number](uint32_t at) { return numberAt(bytes_, at) == number; };
    auto hashAt = [this](uint32_t at) { return hashOf(numberAt(bytes_, at)); };
    return others_.insert(hashOf(number), static_cast<uint32_t>(offset), same, hashAt);
  }

 private:
  static uint64_t hashOf(int64_t number) { return static_cast<uint64_t>(number); }

  // The offset of the first number word that gives `number`: looked for
  // once, for the message of a number given twice.
  size_t firstWordOf(int64_t number) const {
    for (size_t at = 0; at < bytes_.size();) {
      size_t end = lineEndFrom(bytes_, at);
      LineWords words(bytes_, at, end);
      std::string_view word;
      size_t offset = 0;
      bool tag = true;
      while (words.next(&word, &offset)) {
        int64_t value = 0;
        if (!tag && parseNumberWord(word, &value) && value == number) return offset;
        tag = false;
      }
      at = end + 1;
    }
    return WordIndex::kNone;
  }

  std::string_view bytes_;
  int64_t width_;               // numbers the bits stand for
  int64_t low_ = 0;             // the number of the first bit
  std::vector<uint64_t> bits_;  // empty until the first number
  WordIndex others_;            // the words of the numbers outside the bits
};

Status AreaNumbers::parse(std::string text, std::unique_ptr<AreaNumbers>* book) {
  std::unique_ptr<AreaNumbers> read(new AreaNumbers(std::move(text)));
  Status status = read->readLines();
  if (!status.ok()) return status;
  if (!read->inOrder_) read->orderLines();
  *book = std::move(read);
  return Status();
}

Status AreaNumbers::readLines() {
  std::string_view bytes(bytes_);
  if (bytes.size() > size_t{WordIndex::kMostOffset} + 1) {
    return Status::failure("larger than " + sizeText(uint64_t{WordIndex::kMostOffset} + 1));
  }
  // The index is made for the lines that hold a tag: blank lines, however
  // many, cost nothing.
  size_t lines = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = lineEndFrom(bytes, at);
    if (LineWords(bytes, at, end).more()) ++lines;
    at = end + 1;
  }
  tags_ = WordIndex(lines);
  SeenNumbers seen(bytes, lines);
  // The slot of each tag is a miss of the cache: the slots of the tags some
  // lines ahead are fetched while the lines before them are read.
  constexpr int kLinesAhead = 16;
  std::string ahead;
  size_t aheadAt = 0;
  auto lookAhead = [&]() {
    if (aheadAt >= bytes.size()) return;
    size_t end = lineEndFrom(bytes, aheadAt);
    LineWords words(bytes, aheadAt, end);
    std::string_view tag;
    size_t tagWord = 0;
    if (words.next(&tag, &tagWord)) {
      decodeTag(tag, &ahead);
      tags_.prefetch(foldedHash(ahead));
    }
    aheadAt = end + 1;
  };
  for (int i = 0; i < kLinesAhead; ++i) lookAhead();
  size_t line = 0;
  for (size_t at = 0; at < bytes.size();) {
    lookAhead();
    size_t end = lineEndFrom(bytes, at);
    Status read = readLine(at, end, ++line, &seen);
    if (!read.ok()) return read;
    at = end + 1;
  }
  return Status();
}

Status AreaNumbers::readLine(size_t at, size_t end, size_t line, SeenNumbers* seen) {
  std::string_view bytes(bytes_);
  LineWords words(bytes, at, end);
  std::string_view tag;
  size_t tagWord = 0;
  if (!words.next(&tag, &tagWord)) return Status();
  // A file cut short ends inside a line: "FIDONEWS 103" cut by two bytes
  // would read as number 10.
  if (end == bytes.size()) {
    return Status::failure("the line has no line end; the file may have been cut short")
        .atLine(line);
  }
  if (!words.more()) {
    return Status::failure("tag " + quotedContent(tag) + " has no number").atLine(line);
  }
  decodeTag(tag, &decoded_);
  auto same = [this](uint32_t word) {
    tagAt(word, &other_);
    return equalsFolded(other_, decoded_);
  };
  auto hashAt = [this](uint32_t word) {
    tagAt(word, &other_);
    return foldedHash(other_);
  };
  uint32_t first = tags_.insert(foldedHash(decoded_), static_cast<uint32_t>(tagWord), same, hashAt);
  if (first != WordIndex::kNone) {
    return Status::failure("tag " + quotedContent(tag) + " is given again; the first is on " +
                           lineWord(lineOfOffset(bytes, first)))
        .atLine(line);
  }
  std::string_view word;
  size_t wordAt = 0;
  bool firstNumber = true;
  while (words.next(&word, &wordAt)) {
    int64_t number = 0;
    if (!parseNumberWord(word, &number)) {
      return Status::failure("\"" + quotedContent(word) + "\" is not a number").atLine(line);
    }
    size_t earlier = seen->note(number, wordAt);
    if (earlier != WordIndex::kNone) {
      return Status::failure("number " + quotedContent(word) + " is given again; the first is on " +
                             lineWord(lineOfOffset(bytes, earlier)))
          .atLine(line);
    }
    // The lines stand in the order of their first number as long as each
    // first number is above every first number before it.
    if (firstNumber) {
      if (lineCount_ > 0 && number < lastFirst_) inOrder_ = false;
      lastFirst_ = lineCount_ > 0 ? std::max(lastFirst_, number) : number;
    }
    firstNumber = false;
    highest_ = any_ ? std::max(highest_, number) : number;
    any_ = true;
  }
  ++lineCount_;
  return Status();
}

void AreaNumbers::orderLines() {
  int64_t low = kMostNumber;
  int64_t high = -kMostNumber;
  eachLine(bytes_, [&](uint32_t, int64_t first) {
    low = std::min(low, first);
    high = std::max(high, first);
  });
  order_.assign(lineCount_, 0);
  int64_t width = 4 * static_cast<int64_t>(lineCount_) + 64;
  if (high - low >= width) {
    // First numbers far apart, as only a hand-made file has them: sorted.
    std::vector<std::pair<int64_t, uint32_t>> lines;
    lines.reserve(lineCount_);
    eachLine(bytes_, [&](uint32_t word, int64_t first) { lines.emplace_back(first, word); });
    std::sort(lines.begin(), lines.end());
    for (size_t i = 0; i < lines.size(); ++i) order_[i] = lines[i].second;
    return;
  }
  // First numbers close together: a bit for each, and a line's place is the
  // count of the bits below its own.
  std::vector<uint64_t> bits(static_cast<size_t>(width / 64 + 1), 0);
  eachLine(bytes_, [&](uint32_t, int64_t first) {
    size_t bit = static_cast<size_t>(first - low);
    bits[bit / 64] |= uint64_t{1} << (bit % 64);
  });
  std::vector<uint32_t> below(bits.size(), 0);
  uint32_t count = 0;
  for (size_t i = 0; i < bits.size(); ++i) {
    below[i] = count;
    count += static_cast<uint32_t>(__builtin_popcountll(bits[i]));
  }
  eachLine(bytes_, [&](uint32_t word, int64_t first) {
    size_t bit = static_cast<size_t>(first - low);
    uint64_t lower = bits[bit / 64] & ((uint64_t{1} << (bit % 64)) - 1);
    order_[below[bit / 64] + static_cast<uint32_t>(__builtin_popcountll(lower))] = word;
  });
}

}  // namespace plovix
