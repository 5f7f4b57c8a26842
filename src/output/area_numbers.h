#ifndef PLOVIX_OUTPUT_AREA_NUMBERS_H_
#define PLOVIX_OUTPUT_AREA_NUMBERS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/word_index.h"
#include "text/status.h"

namespace plovix {

class SeenNumbers;

// A number this run gives for the first time.
struct NewNumber {
  std::string_view tag;  // held by the book
  int64_t number;
};

// The area numbers that stay from run to run: every tag keeps the numbers
// it was once given, so that a caller's selected area does not become
// another one when an area comes or goes.
//
// The file is held whole as it was read; its tags are found through a
// WordIndex of the lines' tag words, and only the tags this run asks for
// get an entry of their own: a file of ten million lines costs its size and
// a few bytes a line.
class AreaNumbers {
 public:
  // Reads the number file `text` ("TAG NUMBER [NUMBER...]" lines, each
  // ended by LF, blank lines passed over, tags as number_tag_codec.h writes
  // them) into `book`; fails, at its line, for a line that is not such a
  // line, a last line without its line end, a tag given on two lines, or a
  // number given twice.
  static Status parse(std::string text, std::unique_ptr<AreaNumbers>* book);

  // The number of the next occurrence of `tag` in this run: the tag's next
  // kept number, else one more than the highest number known, at least
  // `firstNumber`. A number past what the file holds (fitsNumberFile) is
  // given all the same; the caller refuses to publish it.
  int64_t numberFor(std::string_view tag, int64_t firstNumber);

  // The numbers this run gave for the first time, in the order given.
  const std::vector<NewNumber>& newNumbers() const { return new_; }
  // How many tags have numbers this run did not hand out.
  size_t freeTagCount() const { return lineCount_ - spent_; }
  // Whether the file held no tag when it was read.
  bool startedEmpty() const { return lineCount_ == 0; }

 private:
  friend class NumberedTags;

  static constexpr uint32_t kNoIndex = UINT32_MAX;

  // A tag this run asked for: a few words each, as a run asks for the tag
  // of every area and may number millions.
  struct Asked {
    uint32_t word = WordIndex::kNone;  // its word in the file; kNone: new to the file
    uint32_t next = WordIndex::kNone;  // its next number in the file not handed out
    uint32_t end = 0;                  // the end of its line in the file
    uint32_t spelling = kNoIndex;      // its place in spellings_, once spelled out
    uint32_t firstAdded = kNoIndex;    // its first number of this run after the file's, in added_
    uint32_t lastAdded = kNoIndex;     // and its last
  };
  // A number a tag got in this run after the file's, and the tag's next.
  struct Added {
    int64_t number;
    uint32_t next;
  };

  explicit AreaNumbers(std::string bytes) : bytes_(std::move(bytes)) {}
  // Reads every line of bytes_; fails at the first line at fault.
  Status readLines();
  // Reads the line from `at` to its line end `end`, the `line`-th.
  Status readLine(size_t at, size_t end, size_t line, SeenNumbers* seen);
  // Puts the lines' tag words in the order of their first number, for a
  // file whose lines stand in another order.
  void orderLines();
  // The tag that the tag word at `offset` stands for, into `tag`.
  void tagAt(size_t offset, std::string* tag) const;
  // The offset of the file's tag word for `tag` (in any letter case), else kNone.
  uint32_t findTag(std::string_view tag) const;
  // The entry of `tag`, made when the run first asks for it.
  Asked& askedFor(std::string_view tag);
  // The entry of the tag word at `word`, else null.
  const Asked* askedAt(uint32_t word) const;

  std::string bytes_;            // the file as read
  WordIndex tags_;               // every line's tag word, by its folded tag
  size_t lineCount_ = 0;         // lines that hold a tag
  bool inOrder_ = true;          // the lines stand in the order of their first number
  std::vector<uint32_t> order_;  // the tag words in that order, when !inOrder_
  int64_t lastFirst_ = 0;        // the highest first number of a line read so far
  bool any_ = false;             // some number is known
  int64_t highest_ = 0;          // the highest number known, when any_
  // In the order first asked for; a deque, so that it never moves what it
  // holds to grow.
  std::deque<Asked> asked_;
  // The tags as first numbered, of those new to the file and of those that
  // got a number past the file's; a deque, so that newNumbers() can point
  // into it: a tag of megabytes is held once.
  std::deque<std::string> spellings_;
  std::vector<Added> added_;
  WordIndex askedByWord_;  // the places in asked_ of the file's tags, by their word
  WordIndex askedNew_;     // the places in asked_ of the tags new to the file, by folded hash
  std::vector<NewNumber> new_;
  size_t spent_ = 0;           // tags of the file with every number handed out
  std::string decoded_;        // the tag of the line read
  mutable std::string other_;  // a tag of the file compared with another
};

// Goes through the tags of a book in the order of their first number, with
// their numbers in the order given: what the number file is written from,
// and what is told of the numbers left free. Holds nothing per tag, so a
// file of millions of lines is gone through as it stands.
class NumberedTags {
 public:
  enum class Which {
    kAll,   // every tag with every number, the ones this run gave included
    kFree,  // the tags with numbers this run did not hand out, those only
  };
  NumberedTags(const AreaNumbers& book, Which which) : book_(book), which_(which) {}

  // Moves to the next tag; false past the last.
  bool next();
  // The tag at hand, spelled as when it was first numbered.
  std::string_view tag() const { return tag_; }
  // The next number of the tag at hand; false past its last.
  bool nextNumber(int64_t* number);

 private:
  // Moves to the next line of the file; false past the last.
  bool nextLine(uint32_t* word);
  // Makes the tag word at `word` the tag at hand; false when it has no
  // number to give.
  bool takeLine(uint32_t word);

  const AreaNumbers& book_;
  Which which_;
  size_t line_ = 0;       // the next line: its offset, or its place in order_
  size_t newTag_ = 0;     // the next of asked_ looked at once the file's lines are through
  std::string decoded_;   // the tag of the file's line at hand
  std::string_view tag_;  // decoded_, or a new tag as the book holds it
  size_t numbers_ = 0;    // the offset of the tag's next number in the file
  size_t end_ = 0;        // the end of its line; numbers_ == end_: none left there
  uint32_t nextAdded_ = AreaNumbers::kNoIndex;  // its next number from this run, in added_
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_AREA_NUMBERS_H_
