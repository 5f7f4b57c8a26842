#ifndef PLOVIX_RUN_OUTPUT_COMMIT_H_
#define PLOVIX_RUN_OUTPUT_COMMIT_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "os/env.h"

namespace plovix {

// How an output's new content reaches it.
enum class CommitMethod {
  kStream,  // written line by line as the run goes: a terminal, device, FIFO
  kRename,  // the staged file takes the output's name, the old file stays reachable until the end
  kCopy,    // the staged content is written into the output's own file
};

// What the commit did to an output.
enum class CommitOutcome {
  kKept,       // as it was: nothing was replaced
  kUnchanged,  // its new content is its old: left as it is, inode and time too
  kReplaced,
  kPartlyWritten,
};

// One output of a run, from its opening to the commit.
struct StagedOutput {
  std::string name;  // as the settings give it
  OutputPlace place;
  std::unique_ptr<OpenFile> file;  // the stream, or the existing file opened without creating it
  std::unique_ptr<StagedFile> staged;  // the new content of a file
  CommitMethod method = CommitMethod::kStream;
  std::string copyReason;  // why a file is committed by copy
  Status failure;          // this output's own failure, told after the run
  CommitOutcome outcome = CommitOutcome::kKept;
  std::string temporaryPath;  // the staged file's name at the commit; the old file's after a swap
  bool swapped = false;       // the old file was swapped out of the way
  bool replacedForGood = false;  // renamed over the old file without a swap: no way back
  Status leftBehind;  // why the swapped-out old file could not be removed after the commit
  // The number file: committed before every other output, so that no
  // output shows a number it does not hold, and put back after them.
  bool recordsNumbers = false;
  // Set where the new content was merged from the old (the areas file):
  // asked right before the output is replaced, after every other output of
  // its method, whether the file still holds what was merged. A failure
  // fails the commit.
  std::function<Status()> stillAsRead;
};

// How an output is committed, and for a copy why a rename would not do.
struct CommitChoice {
  CommitMethod method = CommitMethod::kRename;
  std::string why;  // empty unless method is kCopy
};

// Decides how the output at `place`, staged in `stagedFolder`, is committed.
CommitChoice chooseCommitMethod(const OutputPlace& place, const std::string& stagedFolder,
                                const ProcessUser& user);

// Finds what stopped runs left beside `output` and no run holds, removed
// when `remove` (the dry run only lists it); in a folder the process may
// not write, each is told with that reason and none is tried.
std::vector<Leftover> removeLeftovers(Env* env, const StagedOutput& output, bool remove);

// Makes the staged file of `output` for `use`: in its own folder where one
// can be made, else in the system's temporary folder; then decides its
// commit method.
Status stageOutput(Env* env, StagedOutput* output, StagedUse use);

// Gets every staged output ready for the commit: the last bytes, the old
// file's attributes, durable, named. An output whose new bytes are its old
// ones is marked unchanged and left out of the commit. Fails as the first
// output that failed (its failure set too): then nothing may be replaced.
Status readyForCommit(Env* env, const std::vector<StagedOutput*>& outputs);

// The first of `outputs` whose copy into its old file would find no room
// on its file system, counting every copy there before it, or null; then
// `need` and `free` tell the bytes. As a run finds it when it reserves.
StagedOutput* copyWithoutRoom(Env* env, const std::vector<StagedOutput*>& outputs, uint64_t* need,
                              uint64_t* free);

// Replaces the outputs: the number file first, its folder synced; then the
// renames, each a swap so that the old file stays reachable, then the
// copies; then every folder a name was made in is synced, once each, and
// only then do the old files go. When a step fails, what can be put back is
// put back, the number file last. Fails as the output that failed; each
// output's outcome and failure tell what happened to it.
Status commitOutputs(Env* env, const std::vector<StagedOutput*>& outputs);

}  // namespace plovix

#endif  // PLOVIX_RUN_OUTPUT_COMMIT_H_
