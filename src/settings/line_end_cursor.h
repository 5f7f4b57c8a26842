#ifndef PLOVIX_SETTINGS_LINE_END_CURSOR_H_
#define PLOVIX_SETTINGS_LINE_END_CURSOR_H_

#include <cstddef>
#include <cstdint>

#include "settings/byte_runs.h"

namespace plovix {

// Passes the lines of the scanner's buffer that a settings lookup has no use
// for: those whose first byte rules its key out. The buffer is looked at in
// blocks of 64 bytes, one bit per byte, so that a run of such lines is passed
// without a look at each of them; only the line end before a line that may
// start with the key comes out. Every line end must lie within the room of a
// rest of a line from where its line begins; checking that is the cursor's
// work too.
class LineEndCursor {
 public:
  // Bytes read behind a block's start: the block and the byte after it.
  static constexpr size_t kReach = 65;

  // Whether lines may be passed in blocks with this room: a line that fits
  // in a block must fit the room.
  static bool passesIn(size_t room) { return room > kBlock + 1; }

  // Walks from `from`, where a line begins, up to `end` (at most the
  // buffered length; bytes up to `from` + kReach - 1 may be read), with a
  // `room` that passesIn. A line end is passed when the byte after it is
  // 0x21 or more and not `lead` in either letter case; the caller looks at
  // the lines that come out again, some of which it may pass after all.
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

  // The bits of the block at base_: line ends, and the line ends to stop at.
  void loadBlock();

  const unsigned char* bytes_;
  size_t end_;
  size_t room_;
  unsigned char foldedLead_;  // the lead byte with its case bit set
  size_t base_;
  size_t lineStart_;       // where the line of the next line end begins
  uint64_t lineEnds_ = 0;  // line ends of the block not yet walked over
  uint64_t stops_ = 0;     // those of them next() must return
  bool tooLong_ = false;
  bool passedAny_ = false;
  size_t lastPassed_ = 0;
};

inline void LineEndCursor::loadBlock() {
  uint64_t lineEnds = 0;
  uint64_t mayStart = 0;  // bytes that may start a line with the key
  for (size_t window = 0; window < kBlock; window += byte_runs::kWindow) {
    const unsigned char* at = bytes_ + base_ + window;
    lineEnds |= static_cast<uint64_t>(byte_runs::bitsEqual(at, kLineFeed)) << window;
    mayStart |= static_cast<uint64_t>(byte_runs::bitsBelow21OrFolded(at, foldedLead_)) << window;
  }
  unsigned char beyond = bytes_[base_ + kBlock];
  bool beyondMayStart = beyond < 0x21 || (beyond | 0x20) == foldedLead_;
  // Bit i: the byte after byte i may start a line with the key.
  uint64_t leads = (mayStart >> 1) | static_cast<uint64_t>(beyondMayStart) << (kBlock - 1);
  if (end_ - base_ < kBlock) lineEnds &= (uint64_t{1} << (end_ - base_)) - 1;
  lineEnds_ = lineEnds;
  stops_ = lineEnds & leads;
}

inline size_t LineEndCursor::next() {
  passedAny_ = false;
  for (;;) {
    // The line ends up to the first stop (all of the block without one).
    uint64_t reach = stops_ != 0 ? stops_ ^ (stops_ - 1) : ~uint64_t{0};
    uint64_t walked = lineEnds_ & reach;
    if (walked != 0) {
      // The lines walked over here are shorter than a block; the room is
      // longer, so only the first of them can exceed it.
      size_t first = base_ + byte_runs::lowestBit64(walked);
      if (first - lineStart_ >= room_ - 1) {
        tooLong_ = true;
        return first;
      }
      uint64_t passed = walked & ~(stops_ & (~stops_ + 1));
      if (passed != 0) {
        passedAny_ = true;
        lastPassed_ = base_ + byte_runs::highestBit64(passed);
        lineStart_ = lastPassed_ + 1;
      }
    }
    if (stops_ != 0) {
      size_t found = base_ + byte_runs::lowestBit64(stops_);
      lineEnds_ &= ~reach;
      stops_ &= ~reach;
      lineStart_ = found + 1;
      return found;
    }
    base_ += kBlock;
    if (base_ >= end_) return end_;
    loadBlock();
  }
}

}  // namespace plovix

#endif  // PLOVIX_SETTINGS_LINE_END_CURSOR_H_
