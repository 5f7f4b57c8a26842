#ifndef PLOVIX_CHECK_FINDING_STORE_H_
#define PLOVIX_CHECK_FINDING_STORE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "os/env.h"
#include "os/status.h"

namespace plovix {

// How much a finding matters, most first: the order the report tells them.
enum class Severity {
  kError,    // a run would fail
  kWarning,  // the settings or the input probably do not say what was meant
  kNote,     // a fact about the limits of a program that reads the outputs
};

// The file number of the revival's areas file, told after every input file.
constexpr int kAreasFileNumber = std::numeric_limits<int>::max();

// One likely mistake the dry run found, at a line of a file.
struct Finding {
  Severity severity;
  int file;  // 0: the settings file, 1: the input, then files it reads in, kAreasFileNumber last
  size_t line;
  size_t order;  // where it stands in its file group: see Findings::add
  std::string message;
};

// Whether the report tells `a` before `b`: by severity, then the settings
// file, the input files, the areas file, then by `order`. Findings neither
// of which comes first are told in the order they were found.
bool toldBefore(const Finding& a, const Finding& b);

// Holds the findings until the report tells them, in memory up to a budget;
// beyond it they go, sorted, into a scratch file in turns of one budget
// each, and the turns are merged when told. An input of a million areas can
// have a finding for every tenth, more than the dry run would keep in memory.
class FindingStore {
 public:
  // Everything stays in memory.
  FindingStore() = default;
  // Beyond `budget` bytes of findings in memory the rest go into a scratch
  // file of `env`; where none can be made or written, they stay in memory.
  FindingStore(Env* env, size_t budget) : env_(env), budget_(budget) {}

  // Keeps `finding`.
  void add(Finding finding);
  // Hands every finding to `tell` in the report's order and forgets them;
  // a failure to read back the scratch file (the rest of that turn is not
  // told).
  Status tellInOrder(const std::function<void(const Finding&)>& tell);

 private:
  // Where one sorted turn lies in the scratch file.
  struct Turn {
    uint64_t offset;
    uint64_t size;
  };
  // Writes the findings in memory as one sorted turn; on a failure they stay.
  void spill();
  // Merges the turns and the findings in memory.
  Status merge(const std::function<void(const Finding&)>& tell);

  Env* env_ = nullptr;
  size_t budget_ = 0;
  size_t used_ = 0;  // bytes the findings in memory take, about
  std::vector<Finding> held_;
  std::unique_ptr<ScratchFile> scratch_;
  bool spillFailed_ = false;  // no scratch file, or a write to it failed
  std::vector<Turn> turns_;
  uint64_t scratchEnd_ = 0;
};

}  // namespace plovix

#endif  // PLOVIX_CHECK_FINDING_STORE_H_
