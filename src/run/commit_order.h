#ifndef PLOVIX_RUN_COMMIT_ORDER_H_
#define PLOVIX_RUN_COMMIT_ORDER_H_

#include <string>
#include <vector>

#include "os/env.h"
#include "run/output_commit.h"

namespace plovix {

// The outputs of `outputs` that a commit replaces, in the order it replaces
// them: the number file first, so that every number an output shows is
// recorded before; then the renames, then the copies (a copy over an old
// file cannot be taken back), new files first (one that cannot be made
// leaves nothing to undo). An output checked against the old content it
// was merged from comes last of its method, so that the check stands right
// before its own replacement.
std::vector<StagedOutput*> commitOrder(const std::vector<StagedOutput*>& outputs);

// The folders a commit made or swapped names in since they were last
// synced: each is synced once, however many names it got.
class UnsyncedFolders {
 public:
  // Notes that a name was made or swapped in `folder`.
  void note(const std::string& folder);
  // Syncs each folder noted, once each, and forgets them; the first that
  // failed is `*failedFolder`, with the status.
  Status sync(Env* env, std::string* failedFolder);

 private:
  std::vector<std::string> folders_;
};

}  // namespace plovix

#endif  // PLOVIX_RUN_COMMIT_ORDER_H_
