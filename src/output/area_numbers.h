#ifndef PLOVIX_OUTPUT_AREA_NUMBERS_H_
#define PLOVIX_OUTPUT_AREA_NUMBERS_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/status.h"

namespace plovix {

// A tag with the numbers it was given, in the order it was given them.
struct NumberedTag {
  std::string tag;               // spelled as when it was first numbered
  std::vector<int64_t> numbers;  // never empty
  size_t used = 0;               // how many of them this run has handed out
};

// A number this run gives for the first time.
struct NewNumber {
  std::string tag;
  int64_t number;
};

// The area numbers that stay from run to run: every tag keeps the numbers
// it was once given, so that a caller's selected area does not become
// another one when an area comes or goes.
class AreaNumbers {
 public:
  // Reads the number file `text` ("TAG NUMBER [NUMBER...]" lines, LF, blank
  // lines passed over) into `result`; fails, at its line, for a line that is
  // not such a line, a tag given on two lines, or a number given twice.
  static Status parse(std::string_view text, std::unique_ptr<AreaNumbers>* result);

  // The number of the next occurrence of `tag` in this run: the tag's next
  // kept number, else one more than the highest number known, at least
  // `firstNumber`.
  int64_t numberFor(std::string_view tag, int64_t firstNumber);

  // The file's new lines, without line ends: one per tag, in the order of
  // its first number.
  std::vector<std::string> lines() const;
  // The numbers this run gave for the first time, in the order given.
  const std::vector<NewNumber>& newNumbers() const { return new_; }
  // The tags with numbers this run did not hand out, each with those
  // numbers only, in the order of their first number.
  std::vector<NumberedTag> freeNumbers() const;
  // Calls `visit` with each tag freeNumbers() gives and its free numbers,
  // `count` of them at `numbers`, in the same order, without copying any.
  void visitFreeNumbers(const std::function<void(const std::string& tag, const int64_t* numbers,
                                                 size_t count)>& visit) const;
  // Whether the file held no tag when it was read.
  bool startedEmpty() const { return startedEmpty_; }

 private:
  // Indices of tags_ in the order of their first number.
  std::vector<size_t> byFirstNumber() const;

  std::vector<NumberedTag> tags_;
  std::unordered_map<std::string, size_t> index_;  // folded tag to its place in tags_
  bool any_ = false;                               // some number is known
  int64_t highest_ = 0;                            // the highest number known, when any_
  std::vector<NewNumber> new_;
  bool startedEmpty_ = true;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_AREA_NUMBERS_H_
