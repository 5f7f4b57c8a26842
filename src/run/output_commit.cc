#include "run/output_commit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "run/commit_order.h"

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

// Puts back what the commit did to `order` (the order of the commit), as
// far as it can be, last first: swaps are swapped back, new files go
// again; a copy over an old file stays. The number file goes back only
// once the outputs show their old numbers again, durably: it may hold more
// numbers than they show (it only reserves them), never fewer.
void rollBack(Env* env, const std::vector<StagedOutput*>& order) {
  UnsyncedFolders unsynced;
  std::string failedFolder;
  for (size_t i = order.size(); i-- > 0;) {
    StagedOutput* output = order[i];
    if (output->outcome != CommitOutcome::kReplaced || output->replacedForGood) continue;
    bool created = output->place.kind == OutputPlace::Kind::kMissing;
    if (output->method == CommitMethod::kCopy && !created) continue;
    if (output->recordsNumbers && !unsynced.sync(env, &failedFolder).ok()) continue;
    if (output->swapped) {
      bool unsupported = false;
      if (!env->exchange(output->temporaryPath, output->place.path, &unsupported).ok()) continue;
      output->swapped = false;
      env->setStagedMark(output->place.path, false).ignore();
    } else if (!env->remove(output->place.path).ok()) {
      continue;  // a new file that cannot go again stays
    }
    unsynced.note(output->place.folder);
    output->outcome = CommitOutcome::kKept;
  }
  unsynced.sync(env, &failedFolder).ignore();
}

// Renames the staged file of `output` into its place.
Status renameIntoPlace(Env* env, StagedOutput* output) {
  if (output->place.kind == OutputPlace::Kind::kMissing) {
    return env->rename(output->temporaryPath, output->place.path, false);
  }
  // Marked before it is swapped out of the way: a run stopped before the
  // old file loses its last name leaves a file the next run removes.
  Status marked = env->setStagedMark(output->place.path, true);
  if (!marked.ok()) return marked;
  bool unsupported = false;
  Status swapped = env->exchange(output->temporaryPath, output->place.path, &unsupported);
  if (swapped.ok()) {
    output->swapped = true;
    return swapped;
  }
  Status renamed = swapped;
  // A file system that cannot swap: the old file goes at once.
  if (unsupported) renamed = env->rename(output->temporaryPath, output->place.path, true);
  if (!renamed.ok()) env->setStagedMark(output->place.path, false).ignore();
  output->replacedForGood = renamed.ok();
  return renamed;
}

// Puts the new content of `output` in its place, by its method; a folder
// it made a name in is noted in `unsynced`.
Status replaceOutput(Env* env, StagedOutput* output, UnsyncedFolders* unsynced) {
  if (output->stillAsRead) {
    Status same = output->stillAsRead();
    if (!same.ok()) return same;
  }
  bool created = output->place.kind == OutputPlace::Kind::kMissing;
  if (output->method == CommitMethod::kCopy) {
    bool began = false;
    Status copied = env->copyInto(output->staged.get(), output->place, &began);
    if (!copied.ok()) {
      if (began) output->outcome = CommitOutcome::kPartlyWritten;
      return copied;
    }
    output->outcome = CommitOutcome::kReplaced;
    if (created) unsynced->note(output->place.folder);
    return copied;
  }
  Status renamed = renameIntoPlace(env, output);
  if (!renamed.ok()) return renamed;
  output->outcome = CommitOutcome::kReplaced;
  unsynced->note(output->place.folder);
  // In its place it is an output, no leftover; a run stopped before this
  // leaves the mark on an output, where it means nothing.
  env->setStagedMark(output->place.path, false).ignore();
  // Its lock ends only now that it stands in the output's place.
  return output->staged->close();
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

std::vector<Leftover> removeLeftovers(Env* env, const StagedOutput& output, bool remove) {
  if (output.place.kind == OutputPlace::Kind::kStream) return {};
  const Status& writable = output.place.folderWrite;
  std::vector<Leftover> found = env->removeLeftovers(output.place, remove && writable.ok());
  for (Leftover& leftover : found) {
    if (!writable.ok()) leftover.removal = writable;
  }
  return found;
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
  std::vector<StagedOutput*> order = commitOrder(outputs);
  UnsyncedFolders unsynced;
  std::string failedFolder;
  StagedOutput* failed = reserveCopies(env, outputs);
  for (size_t i = 0; i < order.size() && failed == nullptr; ++i) {
    StagedOutput* output = order[i];
    Status step = replaceOutput(env, output, &unsynced);
    // The numbers are on disk before any output shows one, so that not even
    // a power cut publishes a number the number file does not hold.
    if (step.ok() && output->recordsNumbers && i + 1 < order.size()) {
      step = unsynced.sync(env, &failedFolder);
    }
    if (!step.ok()) {
      output->failure = step;
      failed = output;
    }
  }
  // Success is told only once every name made is durable; a folder that
  // cannot be synced fails the first output replaced in it.
  Status synced = failed == nullptr ? unsynced.sync(env, &failedFolder) : Status();
  for (StagedOutput* output : order) {
    if (synced.ok() || failed != nullptr || output->place.folder != failedFolder) continue;
    output->failure = synced;
    failed = output;
  }
  if (failed != nullptr) {
    rollBack(env, order);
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
  for (StagedOutput* output : order) {
    if (output->swapped) output->leftBehind = env->remove(output->temporaryPath);
  }
  return Status();
}

}  // namespace plovix
