/*
 * Evaluates if expressions and tracks the nested conditionals that decide whether lines are read.
 * setState keeps falseLevels_ equal to the number of open levels whose current branch is not
 * taken, so taken() needs no walk over the stack. elseIf and elseBranch use the top level
 * unchecked and need an open conditional, which canContinue() confirms.
 */
#include "fidoconfig/condition_stack.h"

#include "fidoconfig/config_text.h"
#include "fidoconfig/husky_wildcard.h"

namespace plovix {

bool evaluateCondition(std::string_view expression, bool* wellFormed, Status* pattern) {
  std::string_view text = trimmedConfigText(expression);
  bool result = true;
  if (startsWithFolded(text, "not ")) {
    result = false;
    text = trimmedConfigText(text.substr(4));
  }
  // The operator is the first == != =~ !~ outside quotes; a backslash
  // keeps the next quote or backslash from counting.
  bool inQuote = false;
  size_t op = 0;
  for (; op < text.size(); ++op) {
    char c = text[op];
    char after = op + 1 < text.size() ? text[op + 1] : '\0';
    if (c == '\\' && (after == '\\' || after == '"')) {
      ++op;
      continue;
    }
    if (c == '"') {
      inQuote = !inQuote;
      continue;
    }
    if (!inQuote && (c == '=' || c == '!') && (after == '=' || after == '~')) break;
  }
  *wellFormed = op < text.size();
  if (!*wellFormed) return result;
  // This flips what "not " may have flipped already: "not a!=a" goes from false back to true, and
  // equal sides return it as true.
  if (text[op] == '!') result = !result;
  bool wildcard = text[op + 1] == '~';
  std::string_view left = trimmedConfigText(text.substr(0, op));
  std::string_view right = trimmedConfigText(text.substr(op + 2));
  // As in the library, a wildcard match turns the result round, so =~
  // comes out inverted; htick sees it that way.
  bool turned = !equalsFolded(left, right);
  if (wildcard) {
    HuskyWildcard compiled;
    *pattern = HuskyWildcard::compile(right, true, &compiled);
    if (!pattern->ok()) return false;
    turned = compiled.matches(left);
  }
  return turned ? !result : result;
}

bool ConditionStack::outerTaken() const {
  // The innermost level's own false branch is discounted: states true, false give 1 == 1, so the
  // outer part is taken; false, false give 2 and it is not.
  return falseLevels_ == (levels_.empty() || levels_.back().state ? 0 : 1);
}

bool ConditionStack::open(bool state, Opened where) {
  if (levels_.size() >= kDepth) return false;
  // Pushed as true so that setState counts a false first branch exactly once.
  levels_.push_back(Level{true, false, state, where});
  setState(state);
  return true;
}

void ConditionStack::elseIf(bool state) {
  if (levels_.back().wasTrue) {
    setState(false);
    return;
  }
  levels_.back().wasTrue = state;
  setState(state);
}

void ConditionStack::elseBranch() {
  levels_.back().inElse = true;
  setState(!levels_.back().wasTrue);
}

bool ConditionStack::close() {
  if (levels_.empty()) return false;
  // Takes a false level out of falseLevels_ before it is popped.
  setState(true);
  levels_.pop_back();
  return true;
}

std::vector<ConditionStack::Opened> ConditionStack::closeAll() {
  std::vector<Opened> opened;
  for (const Level& level : levels_) opened.push_back(level.where);
  levels_.clear();
  // The levels went without setState, so the count is reset here.
  falseLevels_ = 0;
  return opened;
}

void ConditionStack::setState(bool state) {
  Level& top = levels_.back();
  if (top.state && !state) ++falseLevels_;
  if (!top.state && state) --falseLevels_;
  top.state = state;
}

}  // namespace plovix
