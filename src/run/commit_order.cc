/*
 * Sorts the outputs of a run into the order they are replaced in, and gathers the folders to sync
 * afterwards, keeping the first failure.
 */
#include "run/commit_order.h"

#include <algorithm>

namespace plovix {

namespace {

// Where `output` comes in the commit: the lower, the earlier.
int commitRank(const StagedOutput& output) {
  // Tested first, so the number file leads even when it is checked or copied.
  if (output.recordsNumbers) return 0;
  bool checked = static_cast<bool>(output.stillAsRead);
  if (output.method != CommitMethod::kCopy) return checked ? 2 : 1;
  if (checked) return 5;
  return output.place.kind == OutputPlace::Kind::kMissing ? 3 : 4;
}

}  // namespace

std::vector<StagedOutput*> commitOrder(const std::vector<StagedOutput*>& outputs) {
  std::vector<StagedOutput*> order;
  for (StagedOutput* output : outputs) {
    if (!output->staged || output->method == CommitMethod::kStream) continue;
    if (output->outcome == CommitOutcome::kUnchanged) continue;
    order.push_back(output);
  }
  // Stable, so outputs of equal rank keep the order the caller listed them in.
  std::stable_sort(order.begin(), order.end(), [](const StagedOutput* a, const StagedOutput* b) {
    return commitRank(*a) < commitRank(*b);
  });
  return order;
}

void UnsyncedFolders::note(const std::string& folder) {
  if (std::find(folders_.begin(), folders_.end(), folder) == folders_.end()) {
    folders_.push_back(folder);
  }
}

Status UnsyncedFolders::sync(Env* env, std::string* failedFolder) {
  Status result;
  for (const std::string& folder : folders_) {
    // A failure does not end the loop: the later folders are still synced, though their errors go
    // unreported.
    Status synced = env->syncFolder(folder);
    if (!synced.ok() && result.ok()) {
      result = synced;
      *failedFolder = folder;
    }
  }
  folders_.clear();
  return result;
}

}  // namespace plovix
