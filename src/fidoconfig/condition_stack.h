#ifndef PLOVIX_FIDOCONFIG_CONDITION_STACK_H_
#define PLOVIX_FIDOCONFIG_CONDITION_STACK_H_

#include <cstddef>
#include <string_view>
#include <vector>

#include "text/status.h"

namespace plovix {

// The value of an if expression as Husky's library computes it: A==B, A!=B,
// A=~B or A!~B (HuskyWildcard), sides trimmed, letters in any case, the
// whole perhaps after "not ". The wildcard forms come out inverted, as in
// the library. `wellFormed` is false when there is no comparison; `pattern`
// fails for a wildcard that cannot be read (the value is then false).
bool evaluateCondition(std::string_view expression, bool* wellFormed, Status* pattern);

// The conditionals open at a point of the configuration, over all files.
class ConditionStack {
 public:
  // Where an if was opened.
  struct Opened {
    int file;
    size_t line;
  };

  // Whether lines here are read: every open branch is taken.
  bool taken() const { return falseLevels_ == 0; }
  // Whether the innermost conditional's own line is in a taken branch.
  bool outerTaken() const;
  // Opens a conditional whose first branch is taken when `state` is;
  // false when the nesting is already as deep as it may be.
  bool open(bool state, Opened where);
  // Whether there is an open conditional still before its else.
  bool canContinue() const { return !levels_.empty() && !levels_.back().inElse; }
  // Whether a branch of the innermost conditional was taken already.
  bool wasTaken() const { return levels_.back().wasTrue; }
  // Goes on to an elseif branch taken when `state` is (only when no
  // earlier branch was).
  void elseIf(bool state);
  // Goes on to the else branch.
  void elseBranch();
  // Closes the innermost conditional; false when none is open.
  bool close();
  // The conditionals still open, outermost first; then forgets them.
  std::vector<Opened> closeAll();

  // The deepest nesting taken; far past any real configuration.
  static constexpr size_t kDepth = 4096;

 private:
  struct Level {
    bool state;
    bool inElse;
    bool wasTrue;
    Opened where;
  };
  void setState(bool state);

  std::vector<Level> levels_;
  size_t falseLevels_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_CONDITION_STACK_H_
