#ifndef PLOVIX_CHECK_REPEATED_NOTES_H_
#define PLOVIX_CHECK_REPEATED_NOTES_H_

#include <cstddef>
#include <string>

#include "check/findings.h"

namespace plovix {

// The findings an area can get, each of them told for the first kTold
// areas and only counted after: the report of an input of a million areas
// stays one a sysop reads, in memory that does not grow with the input.
class RepeatedNotes {
 public:
  static constexpr size_t kTold = 100;
  // The longest line the classic control-file compiler reads.
  static constexpr size_t kControlLineRoom = 119;

  enum class Kind {
    kControlBytes,
    kDescriptionCut,
    kLongTag,
    kCommentByte,
    kLongLine,
    kRenamed,
    kLeftOut,
    kEmptyLevel,
    kNgCut,
    kDriveLetter,
    kGivenAgain,
    kWithoutTag,
    kLongLinePassed,
    kLacksCp437,
  };

  // The severity a finding of `kind` is told at.
  static Severity severity(Kind kind);
  // Why a finding of `kind` matters, as its message ends ("; ..."), or
  // empty.
  static std::string why(Kind kind);
  // Counts one more area (or line) with a finding of `kind` at `place`; whether it is
  // still to be told (its message made and added).
  bool tell(Kind kind, const AreaPlace& place);
  // Adds to `findings`, for each kind told past kTold, the count of the
  // rest at the first area left untold.
  void finish(Findings* findings) const;

 private:
  static constexpr size_t kKinds = static_cast<size_t>(Kind::kLacksCp437) + 1;

  size_t counts_[kKinds] = {};
  AreaPlace firstUntold_[kKinds] = {};
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_REPEATED_NOTES_H_
