#include "run/output_commit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

namespace plovix {

namespace {

bool inGroups(const ProcessUser& user, uint32_t group) {
  return std::find(user.groups.begin(), user.groups.end(), group) != user.groups.end();
}

// The last part of `path`.
std::string lastPart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Puts back what the commit did to `outputs`, as far as it can be: swaps
// are swapped back, new files go again; a copy over an old file stays.
void rollBack(Env* env, const std::vector<StagedOutput*>& outputs) {
  for (StagedOutput* output : outputs) {
    if (output->outcome != CommitOutcome::kReplaced || output->replacedForGood) continue;
    bool created = output->place.kind == OutputPlace::Kind::kMissing;
    if (output->method == CommitMethod::kCopy && !created) continue;
    if (output->swapped) {
      bool unsupported = false;
      if (!env->exchange(output->temporaryPath, output->place.path, &unsupported).ok()) continue;
      output->swapped = false;
    } else if (!env->remove(output->place.path).ok()) {
      continue;  // a new file that cannot go again stays
    }
    output->outcome = CommitOutcome::kKept;
  }
}

// Renames the staged file of `output` into its place.
Status renameIntoPlace(Env* env, StagedOutput* output) {
  if (output->place.kind == OutputPlace::Kind::kMissing) {
    return env->rename(output->temporaryPath, output->place.path, false);
  }
  bool unsupported = false;
  Status swapped = env->exchange(output->temporaryPath, output->place.path, &unsupported);
  if (swapped.ok()) {
    output->swapped = true;
    return swapped;
  }
  if (!unsupported) return swapped;
  // A file system that cannot swap: the old file goes at once.
  Status renamed = env->rename(output->temporaryPath, output->place.path, true);
  output->replacedForGood = renamed.ok();
  return renamed;
}

// Whether `output` is copied into an old file at the commit.
bool copiedOverOld(const StagedOutput& output) {
  return output.staged && output.method == CommitMethod::kCopy &&
         output.outcome != CommitOutcome::kUnchanged &&
         output.place.kind == OutputPlace::Kind::kRegular;
}

// Reserves the room of every copy over an old file before anything is
// replaced, so that a disk with room for some copies only fails here; the
// output whose room is not there, or null.
StagedOutput* reserveCopies(Env* env, const std::vector<StagedOutput*>& outputs) {
  std::vector<StagedOutput*> reserved;
  for (StagedOutput* output : outputs) {
    if (!copiedOverOld(*output)) continue;
    Status room = env->reserve(output->staged.get(), output->place);
    if (!room.ok()) {
      output->failure = room;
      // A reservation that failed part way may hold some of its room too.
      reserved.push_back(output);
      for (StagedOutput* done : reserved) env->release(done->staged.get(), done->place);
      return output;
    }
    reserved.push_back(output);
  }
  return nullptr;
}

// Why a new file renamed over the output at `place` would not be the file
// the BBS reads under that name, with the owner, group and attributes it
// had; empty when a rename is right.
std::string whyNotRenamed(const OutputPlace& place, const std::string& stagedFolder,
                          const ProcessUser& user) {
  if (stagedFolder != place.folder) {
    return "its folder takes no new files (" + place.folderWrite.reason() + ")";
  }
  // A missing output has nothing of its own to keep.
  if (place.kind == OutputPlace::Kind::kMissing) return "";
  if (place.mountRoot) return "it is mounted on its own";
  if (place.links > 1) return "it has more than one name";
  if (place.folderSticky && !user.privileged && place.owner != user.uid &&
      place.folderOwner != user.uid) {
    return "another user's file in a folder only owners may rename in";
  }
  if (!user.privileged && place.owner != user.uid) return "another user owns it";
  if (!user.privileged && !inGroups(user, place.group)) return "its group is none of this user's";
  if (place.otherAttributes) return "it carries attributes a new file cannot be given";
  return "";
}

}  // namespace

CommitChoice chooseCommitMethod(const OutputPlace& place, const std::string& stagedFolder,
                                const ProcessUser& user) {
  CommitChoice choice;
  if (place.kind == OutputPlace::Kind::kStream) {
    choice.method = CommitMethod::kStream;
    return choice;
  }
  choice.why = whyNotRenamed(place, stagedFolder, user);
  if (!choice.why.empty()) choice.method = CommitMethod::kCopy;
  return choice;
}

std::vector<std::string> removeLeftovers(Env* env, const StagedOutput& output, bool remove) {
  if (output.place.kind == OutputPlace::Kind::kStream || !output.place.folderWrite.ok()) return {};
  return env->removeLeftovers(output.place, remove);
}

Status stageOutput(Env* env, StagedOutput* output, StagedUse use) {
  const OutputPlace& place = output->place;
  if (place.kind == OutputPlace::Kind::kStream) return Status();
  std::string base = lastPart(place.path);
  Status beside = place.folderWrite;
  if (beside.ok()) beside = env->stage(place.folder, base, use, &output->staged);
  if (!beside.ok()) {
    // A new output staged elsewhere is made at the commit: a file system
    // with no inode left would refuse it only then.
    if (place.kind == OutputPlace::Kind::kMissing && !place.folderRoom.ok()) {
      return place.folderRoom;
    }
    // Where the folder takes no file, the content waits in the system's
    // temporary folder and is copied in at the commit: the copy is what
    // needs the disk.
    Status elsewhere =
        env->stage(env->temporaryFolder(), base, StagedUse::kTransient, &output->staged);
    if (!elsewhere.ok()) return beside;
  }
  CommitChoice choice = chooseCommitMethod(place, output->staged->folder(), env->processUser());
  output->method = choice.method;
  output->copyReason = std::move(choice.why);
  if (output->method == CommitMethod::kCopy && !beside.ok()) {
    output->copyReason = "its folder takes no new files (" + beside.reason() + ")";
  }
  return Status();
}

Status readyForCommit(Env* env, const std::vector<StagedOutput*>& outputs) {
  for (StagedOutput* output : outputs) {
    if (!output->staged) continue;
    Status step = output->staged->flush();
    // Replacing a file by the same bytes would only change its inode and
    // time, and wake whatever watches it.
    if (step.ok() && env->sameContent(output->staged.get(), output->place)) {
      output->outcome = CommitOutcome::kUnchanged;
      continue;
    }
    if (step.ok() && output->method == CommitMethod::kRename) {
      // A replacement that cannot wear the old file's owner and ACL would
      // take them away: then the content is copied into the old file.
      if (!output->staged->giveAttributesOf(output->place).ok()) {
        output->method = CommitMethod::kCopy;
        output->copyReason = "its owner or attributes cannot be given to a new file";
      }
    }
    if (step.ok() && output->method == CommitMethod::kRename) {
      step = output->staged->sync();
      // Named but still open: its lock keeps other runs off it until the
      // rename (or its removal after a failure).
      if (step.ok()) step = output->staged->giveName(&output->temporaryPath);
    }
    if (!step.ok()) {
      output->failure = step;
      return step;
    }
  }
  return Status();
}

StagedOutput* copyWithoutRoom(Env* env, const std::vector<StagedOutput*>& outputs, uint64_t* need,
                              uint64_t* free) {
  // File systems give room in blocks; a page is the common one.
  constexpr uint64_t kBlock = 4096;
  auto blocks = [](uint64_t bytes) { return (bytes + kBlock - 1) / kBlock * kBlock; };
  std::map<uint64_t, uint64_t> needed;  // by device
  for (StagedOutput* output : outputs) {
    if (!copiedOverOld(*output)) continue;
    uint64_t size = blocks(output->staged->size());
    uint64_t old = blocks(output->place.identity.size);
    if (size <= old) continue;
    uint64_t& device = needed[output->place.identity.device];
    device += size - old;
    if (env->freeSpace(output->place, free) && device > *free) {
      *need = device;
      return output;
    }
  }
  return nullptr;
}

Status commitOutputs(Env* env, const std::vector<StagedOutput*>& outputs) {
  env->holdSignals();
  StagedOutput* failed = reserveCopies(env, outputs);
  for (StagedOutput* output : outputs) {
    if (failed != nullptr) break;
    if (!output->staged || output->method != CommitMethod::kRename) continue;
    if (output->outcome == CommitOutcome::kUnchanged) continue;
    Status renamed = renameIntoPlace(env, output);
    if (renamed.ok()) output->outcome = CommitOutcome::kReplaced;
    // Its lock ends only now that it stands in the output's place.
    if (renamed.ok()) renamed = output->staged->close();
    if (!renamed.ok()) {
      output->failure = renamed;
      failed = output;
      break;
    }
  }
  // New files first: one that cannot be made leaves nothing to undo, while
  // a copy over an old file cannot be taken back.
  for (bool creating : {true, false}) {
    for (StagedOutput* output : outputs) {
      if (failed != nullptr) break;
      if (!output->staged || output->method != CommitMethod::kCopy) continue;
      if (output->outcome == CommitOutcome::kUnchanged) continue;
      if ((output->place.kind == OutputPlace::Kind::kMissing) != creating) continue;
      bool began = false;
      Status copied = env->copyInto(output->staged.get(), output->place, &began);
      if (!copied.ok()) {
        output->failure = copied;
        if (began) output->outcome = CommitOutcome::kPartlyWritten;
        failed = output;
        break;
      }
      output->outcome = CommitOutcome::kReplaced;
    }
  }
  if (failed != nullptr) {
    rollBack(env, outputs);
    // The room reserved for copies that were not made goes back.
    for (StagedOutput* output : outputs) {
      if (copiedOverOld(*output) && output->outcome == CommitOutcome::kKept && output != failed) {
        env->release(output->staged.get(), output->place);
      }
    }
    return failed->failure;
  }
  // Only now does an old file lose its last name. One that keeps it is a
  // leftover, marked as one, which the next run removes; it is told.
  for (StagedOutput* output : outputs) {
    if (output->swapped) output->leftBehind = env->remove(output->temporaryPath);
  }
  return Status();
}

}  // namespace plovix
