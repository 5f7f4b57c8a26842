#ifndef PLOVIX_OUTPUT_CONTROL_FILE_BLOCKS_H_
#define PLOVIX_OUTPUT_CONTROL_FILE_BLOCKS_H_

#include <cstddef>
#include <string_view>

namespace plovix {

// Counts the FileArea blocks of a control file given in pieces of any size,
// as the BBS's compiler would find them in a file a sysop or another tool
// may have edited: a line whose first word is the keyword in any case of A
// to Z, after any blanks, tabs or other space bytes but the line feed. So
// "End FileArea", a comment ("% FileArea") and a word that only starts
// with the keyword ("FileAreas") open no block; CR LF and LF lines alike.
class ControlFileBlockCounter {
 public:
  // Reads the next piece of the file.
  void add(std::string_view bytes);
  // The blocks opened so far, a last line without a line end included.
  size_t count() const;

 private:
  enum class State {
    kLineStart,  // at the start of a line or within its leading blanks
    kWord,       // within the first word, `matched_` bytes of it the keyword's
    kRest,       // past the first word: nothing more to find on this line
  };

  State state_ = State::kLineStart;
  size_t matched_ = 0;
  size_t count_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_OUTPUT_CONTROL_FILE_BLOCKS_H_
