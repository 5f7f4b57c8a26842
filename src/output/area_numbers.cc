/*
 * Hands out area numbers that persist between runs and lists them again. A request goes to the
 * tag's entry, made on first use: numbers still unread on the tag's line in the file are given
 * first, then new ones above the highest known, chained per tag through added_. NumberedTags walks
 * the same book: the file's lines first, then, when every number is wanted, the tags new to the
 * file. It reads the book's live state, so what it lists depends on which numbers were handed out
 * before.
 */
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

// The index compares by folded hash first; a candidate's tag is then decoded into other_, so even
// this const lookup writes to the book.
uint32_t AreaNumbers::findTag(std::string_view tag) const {
  return tags_.find(foldedHash(tag), [this, tag](uint32_t word) {
    tagAt(word, &other_);
    return equalsFolded(other_, tag);
  });
}

AreaNumbers::Asked& AreaNumbers::askedFor(std::string_view tag) {
  uint32_t word = findTag(tag);
  // A tag of the file is keyed by its word's offset, a new one by its folded hash, so each kind
  // has its own index.
  if (word == WordIndex::kNone) {
    uint64_t hash = foldedHash(tag);
    auto same = [this, tag](uint32_t place) {
      return equalsFolded(spellings_[asked_[place].spelling], tag);
    };
    uint32_t place = askedNew_.find(hash, same);
    if (place != WordIndex::kNone) return asked_[place];
    // The index stores the place the entry is about to take, so the entry must be appended right
    // after.
    askedNew_.insert(hash, static_cast<uint32_t>(asked_.size()), same, [this](uint32_t each) {
      return foldedHash(spellings_[asked_[each].spelling]);
    });
    asked_.emplace_back();
    asked_.back().spelling = static_cast<uint32_t>(spellings_.size());
    spellings_.emplace_back(tag);
    return asked_.back();
  }
  auto same = [this, word](uint32_t place) { return asked_[place].word == word; };
  uint32_t place = askedByWord_.find(word, same);
  if (place != WordIndex::kNone) return asked_[place];
  askedByWord_.insert(word, static_cast<uint32_t>(asked_.size()), same,
                      [this](uint32_t each) { return asked_[each].word; });
  asked_.emplace_back();
  Asked& entry = asked_.back();
  entry.word = word;
  // The numbers follow the tag word on its line.
  entry.end = static_cast<uint32_t>(lineEndFrom(bytes_, word));
  LineWords words(bytes_, word, entry.end);
  std::string_view tagWord;
  size_t at = 0;
  words.next(&tagWord, &at);
  words.more();
  entry.next = static_cast<uint32_t>(words.at());
  return entry;
}

const AreaNumbers::Asked* AreaNumbers::askedAt(uint32_t word) const {
  if (askedByWord_.size() == 0) return nullptr;
  uint32_t place =
      askedByWord_.find(word, [this, word](uint32_t each) { return asked_[each].word == word; });
  return place == WordIndex::kNone ? nullptr : &asked_[place];
}

int64_t AreaNumbers::numberFor(std::string_view tag, int64_t firstNumber) {
  Asked& entry = askedFor(tag);
  // With the line "A 3 7", the first two calls give 3 and 7; the second sets next to kNone and
  // counts the tag as spent, once. A new tag starts at kNone and skips this.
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
  // With 7 the highest, firstNumber 1 gives 8 and firstNumber 100 gives 100.
  int64_t number = any_ ? std::max(highest_ + 1, firstNumber) : firstNumber;
  highest_ = number;
  any_ = true;
  if (entry.spelling == kNoIndex) {
    // A tag of the file given more numbers than the file holds.
    entry.spelling = static_cast<uint32_t>(spellings_.size());
    spellings_.emplace_back();
    tagAt(entry.word, &spellings_.back());
  }
  uint32_t added = static_cast<uint32_t>(added_.size());
  added_.push_back(Added{number, kNoIndex});
  // Links the tag's numbers in the order given: if A, B, A get places 0, 1, 2, the entry at 0
  // points to 2.
  if (entry.lastAdded == kNoIndex) {
    entry.firstAdded = added;
  } else {
    added_[entry.lastAdded].next = added;
  }
  entry.lastAdded = added;
  new_.push_back(NewNumber{spellings_[entry.spelling], number});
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
    // Steps over the LF; a blank line just leads to the next round.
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
  // Free numbers start at the first one not handed out: 7 for "A 3 7" after one request.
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
  nextAdded_ =
      asked != nullptr && which_ == Which::kAll ? asked->firstAdded : AreaNumbers::kNoIndex;
  book_.tagAt(word, &decoded_);
  // A view of decoded_, which the next line overwrites.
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
    // The file's tags already came with their lines, added numbers included.
    if (entry.word != WordIndex::kNone) continue;
    tag_ = book_.spellings_[entry.spelling];  // a tag of megabytes is not copied
    // Equal offsets send nextNumber() straight to the added chain.
    numbers_ = end_ = 0;
    nextAdded_ = entry.firstAdded;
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
    // Only space was left on the line, so later calls skip it.
    numbers_ = end_;
  }
  if (nextAdded_ == AreaNumbers::kNoIndex) return false;
  const AreaNumbers::Added& added = book_.added_[nextAdded_];
  *number = added.number;
  nextAdded_ = added.next;
  return true;
}

}  // namespace plovix
