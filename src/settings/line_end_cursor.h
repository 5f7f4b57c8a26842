#ifndef PLOVIX_SETTINGS_LINE_END_CURSOR_H_
#define PLOVIX_SETTINGS_LINE_END_CURSOR_H_

#include <cstddef>
#include <cstdint>

#include "settings/byte_runs.h"

namespace plovix {

// Passes the lines of the scanner's buffer that a settings lookup has no use
// for: those whose first byte rules its key out. The line ends are found a
// block of 64 bytes at a time, one bit per byte, so that a run of such lines
// is passed without a search for each of them; only the line end before a
// line that may start with the key comes out. Every line end must lie within
// the room of a rest of a line from where its line begins; checking that is
// the cursor's work too.
class LineEndCursor {
 public:
  // Bytes read from a block's start: the block.
  static constexpr size_t kReach = 64;

  // Walks from `from`, where a line begins, up to `end` (at most the
  // buffered length, with the NUL behind it; bytes up to `from` + kReach - 1
  // may be read). A line end is passed when the byte after it is 0x21 or
  // more and not `lead` in either letter case; the caller looks at the lines
  // that come out again, some of which it may pass after all.
  LineEndCursor(const unsigned char* bytes, size_t from, size_t end, size_t room,
                unsigned char lead)
      : bytes_(bytes),
        end_(end),
        room_(room),
        foldedLead_(static_cast<unsigned char>(lead | 0x20)),
        base_(from),
        lineStart_(from) {
    loadBlock();
  }

  // The next line end that is not passed; `end` when none comes before it.
  // With tooLong(), the line ending there exceeds the room instead.
  size_t next();

  // The line that ends at the position next() returned reaches past the
  // room from where it begins.
  bool tooLong() const { return tooLong_; }

  // Whether next() passed a line end, and the last one it passed.
  bool passedAny() const { return passedAny_; }
  size_t lastPassed() const { return lastPassed_; }

 private:
  static constexpr size_t kBlock = 64;

  // The line ends of the block at base_.
  void loadBlock();

  const unsigned char* bytes_;
  size_t end_;
  size_t room_;
  unsigned char foldedLead_;  // the lead byte with its case bit set
  size_t base_;
  size_t lineStart_;       // where the line of the next line end begins
  uint64_t lineEnds_ = 0;  // line ends of the block not yet walked over
  bool tooLong_ = false;
  bool passedAny_ = false;
  size_t lastPassed_ = 0;
};

inline void LineEndCursor::loadBlock() {
  uint64_t lineEnds = 0;
  for (size_t window = 0; window < kBlock; window += byte_runs::kWindow) {
    lineEnds |= static_cast<uint64_t>(byte_runs::bitsEqual(bytes_ + base_ + window, kLineFeed))
                << window;
  }
  if (end_ - base_ < kBlock) lineEnds &= (uint64_t{1} << (end_ - base_)) - 1;
  lineEnds_ = lineEnds;
}

inline size_t LineEndCursor::next() {
  // Kept in locals while walking, so that passing a line stores nothing.
  uint64_t lineEnds = lineEnds_;
  size_t lineStart = lineStart_;
  size_t lastPassed = 0;
  bool passedAny = false;
  size_t found = end_;
  for (;;) {
    if (lineEnds == 0) {
      base_ += kBlock;
      if (base_ >= end_) break;
      loadBlock();
      lineEnds = lineEnds_;
      continue;
    }
    found = base_ + byte_runs::lowestBit64(lineEnds);
    lineEnds &= lineEnds - 1;
    if (found - lineStart >= room_ - 1) {
      tooLong_ = true;
      break;
    }
    lineStart = found + 1;
    // The NUL behind the buffered bytes at the latest.
    unsigned char lead = bytes_[found + 1];
    if (lead < 0x21 || (lead | 0x20) == foldedLead_) break;
    passedAny = true;
    lastPassed = found;
    found = end_;
  }
  lineEnds_ = lineEnds;
  lineStart_ = lineStart;
  passedAny_ = passedAny;
  lastPassed_ = lastPassed;
  return found;
}

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_LINE_END_CURSOR_H_
