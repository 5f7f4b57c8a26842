#include "output/area_numbers.h"

#include <algorithm>
#include <utility>

#include "output/number_file_text.h"
#include "output/number_tag_codec.h"
#include "text/byte_classes.h"
#include "text/text_match.h"

namespace plovix {

void AreaNumbers::tagAt(size_t offset, std::string* tag) const {
  std::string_view bytes(bytes_);
  size_t end = offset;
  while (end < bytes.size() && !isSpaceByte(static_cast<unsigned char>(bytes[end]))) ++end;
  decodeTag(bytes.substr(offset, end - offset), tag);
}

uint32_t AreaNumbers::findTag(std::string_view tag) const {
  return tags_.find(foldedHash(tag), [this, tag](uint32_t word) {
    tagAt(word, &other_);
    return equalsFolded(other_, tag);
  });
}

AreaNumbers::Asked& AreaNumbers::askedFor(std::string_view tag) {
  uint64_t hash = foldedHash(tag);
  auto [first, last] = askedByTag_.equal_range(hash);
  for (auto place = first; place != last; ++place) {
    if (equalsFolded(asked_[place->second].tag, tag)) return asked_[place->second];
  }
  askedByTag_.emplace(hash, asked_.size());
  asked_.emplace_back();
  Asked& entry = asked_.back();
  entry.word = findTag(tag);
  if (entry.word == WordIndex::kNone) {
    entry.tag.assign(tag);
    return entry;
  }
  tagAt(entry.word, &entry.tag);
  // The numbers follow the tag word on its line.
  entry.end = static_cast<uint32_t>(lineEndFrom(bytes_, entry.word));
  LineWords words(bytes_, entry.word, entry.end);
  std::string_view word;
  size_t at = 0;
  words.next(&word, &at);
  words.more();
  entry.next = static_cast<uint32_t>(words.at());
  askedByWord_.emplace(entry.word, asked_.size() - 1);
  return entry;
}

const AreaNumbers::Asked* AreaNumbers::askedAt(uint32_t word) const {
  if (askedByWord_.empty()) return nullptr;
  auto place = askedByWord_.find(word);
  return place == askedByWord_.end() ? nullptr : &asked_[place->second];
}

int64_t AreaNumbers::numberFor(std::string_view tag, int64_t firstNumber) {
  Asked& entry = askedFor(tag);
  if (entry.next != WordIndex::kNone) {
    LineWords words(bytes_, entry.next, entry.end);
    std::string_view word;
    size_t at = 0;
    int64_t number = 0;
    words.next(&word, &at);
    parseNumberWord(word, &number);
    if (words.more()) {
      entry.next = static_cast<uint32_t>(words.at());
    } else {
      entry.next = WordIndex::kNone;
      ++spent_;
    }
    return number;
  }
  int64_t number = any_ ? std::max(highest_ + 1, firstNumber) : firstNumber;
  highest_ = number;
  any_ = true;
  entry.added.push_back(number);
  new_.push_back(NewNumber{entry.tag, number});
  return number;
}

bool NumberedTags::nextLine(uint32_t* word) {
  const AreaNumbers& book = book_;
  if (!book.inOrder_) {
    if (line_ == book.order_.size()) return false;
    *word = book.order_[line_++];
    return true;
  }
  std::string_view bytes(book.bytes_);
  while (line_ < bytes.size()) {
    size_t end = lineEndFrom(bytes, line_);
    LineWords words(bytes, line_, end);
    line_ = end + 1;
    if (words.more()) {
      *word = static_cast<uint32_t>(words.at());
      return true;
    }
  }
  return false;
}

bool NumberedTags::takeLine(uint32_t word) {
  std::string_view bytes(book_.bytes_);
  const AreaNumbers::Asked* asked = book_.askedAt(word);
  end_ = lineEndFrom(bytes, word);
  if (asked != nullptr && which_ == Which::kFree) {
    if (asked->next == WordIndex::kNone) return false;
    numbers_ = asked->next;
  } else {
    LineWords words(bytes, word, end_);
    std::string_view tag;
    size_t at = 0;
    words.next(&tag, &at);
    numbers_ = words.at();
  }
  added_ = asked != nullptr && which_ == Which::kAll ? &asked->added : nullptr;
  nextAdded_ = 0;
  book_.tagAt(word, &decoded_);
  tag_ = decoded_;
  return true;
}

bool NumberedTags::next() {
  uint32_t word = 0;
  while (nextLine(&word)) {
    if (takeLine(word)) return true;
  }
  // The tags new to the file come last: each new number is above every
  // number the file held.
  if (which_ == Which::kFree) return false;
  const std::deque<AreaNumbers::Asked>& asked = book_.asked_;
  while (newTag_ < asked.size()) {
    const AreaNumbers::Asked& entry = asked[newTag_++];
    if (entry.word != WordIndex::kNone) continue;
    tag_ = entry.tag;  // a tag of megabytes is not copied
    numbers_ = end_ = 0;
    added_ = &entry.added;
    nextAdded_ = 0;
    return true;
  }
  return false;
}

bool NumberedTags::nextNumber(int64_t* number) {
  if (numbers_ < end_) {
    LineWords words(book_.bytes_, numbers_, end_);
    std::string_view word;
    size_t at = 0;
    if (words.next(&word, &at)) {
      parseNumberWord(word, number);
      numbers_ = words.at();
      return true;
    }
    numbers_ = end_;
  }
  if (added_ == nullptr || nextAdded_ == added_->size()) return false;
  *number = (*added_)[nextAdded_++];
  return true;
}

}  // namespace plovix
