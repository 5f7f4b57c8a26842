#ifndef PLOVIX_FIDOCONFIG_PROBLEM_LOG_H_
#define PLOVIX_FIDOCONFIG_PROBLEM_LOG_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plovix {

// A line of the configuration the library would not take as it is.
struct ConfigProblem {
  int file;  // index into ConfigWalker::fileNames()
  size_t line;
  std::string message;
  bool refused;      // htick would not start: a run fails
  size_t order = 0;  // the count of lines read before it: problems sort by it
};

// The problems met, kept within bounds on any input: of each kind the first
// kKeptPerKind in full, and always the first that fails the run; the rest
// are counted and told in one line per kind.
class ProblemLog {
 public:
  static constexpr size_t kKeptPerKind = 100;

  // Notes `problem`, one of the kind `kind` (a text that outlives the log).
  void add(std::string_view kind, ConfigProblem problem);
  // Whether a problem of the kind `kind` would be kept in full: when not,
  // its message need not be put together (add it all the same).
  bool keeps(std::string_view kind, bool refused) const;
  // Adds, for each kind with problems not kept, one line that counts them.
  void finish();
  // The problems kept, in the order they were noted.
  const std::vector<ConfigProblem>& problems() const { return problems_; }

 private:
  struct Count {
    std::string_view kind;
    size_t seen = 0;
    size_t left = 0;                              // not kept, and not yet told
    ConfigProblem firstLeft{0, 0, {}, false, 0};  // the first one not kept
  };
  // The count of `kind`; there are a few kinds, each a text of the code.
  Count* countOf(std::string_view kind);

  std::vector<ConfigProblem> problems_;
  std::vector<Count> kinds_;  // in the order first met
  bool refusalKept_ = false;
};

// `value` with a comma between each group of three digits: 1,999,900.
std::string groupedDecimal(size_t value);

}  // namespace plovix

#endif  // PLOVIX_FIDOCONFIG_PROBLEM_LOG_H_
