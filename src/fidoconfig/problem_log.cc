/*
 * Bounds what a flood of similar problems can take up, by counting per kind. add() finds the entry
 * through countOf() and either stores the problem or only counts it; keeps() foretells that choice
 * without changing anything; finish() turns the counted rest into summary lines.
 */
#include "fidoconfig/problem_log.h"

#include <utility>

namespace plovix {

ProblemLog::Count* ProblemLog::countOf(std::string_view kind) {
  for (Count& count : kinds_) {
    if (count.kind.data() == kind.data() || count.kind == kind) return &count;
  }
  // Growing the vector may move its entries, so a returned pointer holds only until the next new
  // kind.
  kinds_.push_back(Count{kind, 0, 0, {0, 0, {}, false, 0}});
  return &kinds_.back();
}

bool ProblemLog::keeps(std::string_view kind, bool refused) const {
  if (refused && !refusalKept_) return true;
  for (const Count& count : kinds_) {
    if (count.kind == kind) return count.seen < kKeptPerKind;
  }
  return true;
}

void ProblemLog::add(std::string_view kind, ConfigProblem problem) {
  Count& count = *countOf(kind);
  ++count.seen;
  // With 100 already kept, a 101st that is the log's first refusal is still stored.
  bool firstRefusal = problem.refused && !refusalKept_;
  if (count.seen <= kKeptPerKind || firstRefusal) {
    refusalKept_ = refusalKept_ || problem.refused;
    problems_.push_back(std::move(problem));
    return;
  }
  if (++count.left == 1) count.firstLeft = std::move(problem);
}

void ProblemLog::finish() {
  for (Count& count : kinds_) {
    if (count.left == 0) continue;
    // The copy keeps the file, line and order of the first problem left out.
    ConfigProblem summary = count.firstLeft;
    summary.message = "and " + groupedDecimal(count.left) + " more of " + std::string(count.kind) +
                      " from here on";
    problems_.push_back(std::move(summary));
    count.left = 0;
  }
}

std::string groupedDecimal(size_t value) {
  std::string digits = std::to_string(value);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

}  // namespace plovix
